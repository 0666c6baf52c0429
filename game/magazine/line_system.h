// LineSystem: the magazine line that trails the hero like the wagons of a train.
//
// Its own transform is the anchor that the front slot follows. Each time its
// object becomes active it appends pointCount copies of pointPrefab (1.5 units
// apart along world -Z from the anchor, whatever the anchor's heading) and
// re-links the line: slot 0 follows the anchor at distanceToPlayer, slot i the
// slot in front of it at distanceToEachOther.
//
// PlaceBullet hands a collected bullet to the first slot, in line order, that
// accepts it. A bullet that no slot accepts is never dropped: the line grows by
// one slot at its back (at the current stage's scale, parked if the line is
// already hidden) and the bullet goes there. HideMagazines parks the whole
// line for the second phase; the slots stop following for good.
// Distances are world units; main thread only.
#pragma once

#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"
#include "game/core/upgrade_so.h"

namespace game {

class MagazineSlot;
class PickupDisplay;

class LineSystem : public engine::Cloneable<LineSystem> {
 public:
  static constexpr float kSpawnSpacing = 1.5f;  // between new slots, along world -Z
  static constexpr glm::vec3 kParkPosition{-3.0f, -0.5f, 0.0f};
  static constexpr float kParkScale = 0.22f;

  int pointCount = 0;
  std::vector<engine::Ref<MagazineSlot>> points;  // index 0 is the front slot, nearest the hero
  float distanceToPlayer = kSpawnSpacing;
  float distanceToEachOther = kSpawnSpacing;
  engine::Ref<engine::GameObject> pointPrefab;  // carries a MagazineSlot; the built-in slot when empty
  bool mixBulletInMagazine = false;
  bool moveNewMagazineToFront = false;
  bool moveLikeSnake = false;

  // A growth stage's spacing and slot scale, for the slots there are now and every later re-link.
  void UpdateValues(const UpgradeSO& upgradeSo);
  // Takes a collected bullet off the physics and starts its flight into a slot; returns at once.
  void PlaceBullet(PickupDisplay& bullet);
  void HideMagazines();
  // Re-links every slot along the current order of `points`.
  void ReOrder();

  bool IsHidden() const { return hidden_; }

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void OnEnable() override;

 private:
  MagazineSlot* ChooseSlot(const PickupDisplay& bullet) const;
  MagazineSlot* SpawnSlot(const glm::vec3& position);
  MagazineSlot* GrowLine();
  const engine::GameObject& SlotTemplate() const;

  std::optional<glm::vec3> slotScale_;  // the last stage's scale, for slots added after it
  bool hidden_ = false;
};

}  // namespace game
