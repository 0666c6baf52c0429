// WeaponDisplay: the gun the hero carries, and DestroyedWeapon, its broken model.
//
// During the first phase the gun grows with the hero: every animated size-up
// of the hero is counted (Upgrade), and each `sizeUpgradeCountToLevelUp` of
// them reveal the next level model with a bouncing blend shape (weight 100 to
// 0 over kRevealSeconds). Reset hides every level model again; the hero calls
// it whenever it makes this weapon its current one. Only the current weapon's
// object is active. Main thread only.
#pragma once

#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/blend_shapes.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"
#include "game/core/purchasable_so.h"

namespace game {

class MagazineSlot;
class PickupDisplay;
struct BulletTypeSO;

class WeaponDisplay : public engine::Cloneable<WeaponDisplay> {
 public:
  static constexpr float kHiddenWeight = 100.0f;  // blend shape 0 of a level model before it is revealed
  static constexpr float kRevealSeconds = 1.5f;
  static constexpr float kMagazineOutSeconds = 0.2f;   // the loaded magazine flies to the hero's wait point
  static constexpr float kMagazineInSeconds = 0.1f;    // the new one settles into magazineSlotPosition
  static constexpr float kLooseMagazineScale = 0.22f;  // a slot with no parent is shrunk to this first
  static constexpr float kReloadSquash = 0.7f;         // the hero's scale at the bottom of the reload squash
  static constexpr float kReloadSquashSeconds = 0.3f;
  static constexpr float kReloadSpringSeconds = 0.7f;

  PurchasableSO* weaponSo = nullptr;
  // Level models in the order they are revealed; each animates its blend shape 0. The last one is the
  // weapon's default magazine.
  std::vector<engine::Ref<engine::anim::BlendShapes>> levels;
  int currentLevel = 0;                          // index of the next model to reveal
  engine::Ref<engine::GameObject> barrelEnd;     // the muzzle
  engine::Ref<engine::anim::Animator> animator;  // may be absent
  int currentSize = 0;                           // hero size-ups counted towards the next level
  int sizeUpgradeCountToLevelUp = 1;
  engine::Ref<engine::GameObject> magazineSlotPosition;  // where a loaded magazine sits
  engine::Ref<MagazineSlot> currentMagazine;

  // Hides every level model (blend weight 100), ends running reveals and starts the level count again;
  // currentSize stays.
  void Reset();
  // Counts one size-up of the hero; reveals the next level model when enough are counted.
  void Upgrade();
  // Hides the default magazine model (the last level model), revealed or not.
  void HideDefaultMagazine();
  // One shot of `bulletType`: the fire animation, and a reload from the slot that holds `bullet` when the
  // loaded magazine is not the one to fire from. The reload runs alongside; the shot does not wait.
  void Fire(BulletTypeSO& bulletType, PickupDisplay& bullet);

  void RemapReferences(const engine::CloneMap& map) override;

 private:
  // The model at currentLevel, or nullptr past the end of the list.
  engine::anim::BlendShapes* Next() const;
  // Takes the loaded magazine out first when `isHaveMag`, then loads the bullet's slot.
  engine::Routine Reload(engine::Ref<PickupDisplay> bullet, bool isHaveMag);
};

// The broken weapon, shown when an enemy reaches the hero: one piece per level model of the intact
// weapon with the same index in the hero's lists, in the same order.
class DestroyedWeapon : public engine::Cloneable<DestroyedWeapon> {
 public:
  std::vector<engine::Ref<engine::GameObject>> pieces;

  void RemapReferences(const engine::CloneMap& map) override {
    for (auto& piece : pieces) map.Remap(piece);
  }
};

}  // namespace game
