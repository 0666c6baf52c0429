// MagazineSlot: one wagon of the magazine line; Magazine: the model it stacks bullets in.
//
// A slot follows its target (the line's anchor or the slot in front) every
// frame and carries either magazines of non-explosive bullets or one explosive
// bullet on itself. It holds one Magazine per bullet itemIndex, inactive until
// used. A stacking point takes (multiplier + 1) bullets, the multiplier being
// GameManager::magazineMultiplierByIndex at the bullet's itemIndex; a slot is
// full at (stacking points x (multiplier + 1)) bullets.
//
// The line's flags (moveLikeSnake, moveNewMagazineToFront) and its order are
// read through GameManager::instance->player->lineSystem; without a line the
// slot follows straight and never reorders. Distances are world units, times
// seconds. TakeBulletToMagazine is meant to run on the LineSystem; the other
// routines run on the slot itself.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/render/particle_system.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"
#include "game/core/bullet_type_so.h"

namespace game {

class PickupDisplay;
class LineSystem;

class Magazine : public engine::Cloneable<Magazine> {
 public:
  std::vector<engine::Ref<engine::GameObject>> bulletSlot;  // stacking points, in filling order

  void RemapReferences(const engine::CloneMap& map) override;
};

class MagazineSlot : public engine::Cloneable<MagazineSlot> {
 public:
  static constexpr float kFollowFactor = 0.2f;
  static constexpr float kMissileLift = 1.0f;  // a missile first flies this far above the slot
  static constexpr float kMissileLiftSeconds = 0.2f;
  static constexpr float kMissileHopSeconds = 0.5f;
  static constexpr float kBulletHopSeconds = 0.8f;
  static constexpr float kHopHeight = 4.0f;  // in the local units of what the bullet lands in
  static constexpr float kReorderPause = 0.01f;
  static constexpr float kPulseScale = 0.88f;
  static constexpr float kPulseHalfSeconds = 0.1f;

  engine::Ref<engine::GameObject> target;  // none while the line is being reordered
  float positionOffset = 0.0f;
  bool isFull = false;
  bool isForMagazineBullets = false;
  int pickedCount = 0;
  int placedBulletIndex = -1;
  std::vector<engine::Ref<Magazine>> magazines;  // index = bullet itemIndex
  bool isStopped = false;
  BulletTypeSO* bulletTypeSo = nullptr;  // type of the last bullet taken
  engine::Ref<engine::ParticleSystem> particleSystem;
  bool canShake = false;

  void Stop() { isStopped = true; }
  // Whether this slot may take a non-explosive bullet; returnTrue short-cuts to yes (mixing magazines).
  bool IsSameType(const PickupDisplay& bullet, bool returnTrue) const;
  // Explosive bullets ride on the slot itself; so does a type this slot has no magazine model for.
  bool CarriesAsMissile(const PickupDisplay& bullet) const;
  // Takes a bullet into the slot: counts it at once (after the move to the front, if the line asks for it)
  // and starts its flight.
  engine::Routine TakeBulletToMagazine(engine::Ref<PickupDisplay> bullet);
  // Moves the slot to the front of the line: ahead of the front slot for a new magazine, else by trading
  // places with it.
  engine::Routine ReOrder(bool isSpawned);

  bool IsSpawned() const { return _isSpawned; }
  glm::vec3 TargetPos() const { return _targetPos; }

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void OnEnable() override;
  void OnUpdate() override;

 private:
  engine::Routine MoveMissileToSlot(engine::Ref<PickupDisplay> bullet);
  engine::Routine MoveBulletToMagazine(engine::Ref<PickupDisplay> bullet, engine::Ref<engine::GameObject> emptySlot);
  void Pulse();
  Magazine* MagazineFor(int itemIndex) const;

  bool _isSpawned = false;
  glm::vec3 _targetPos{0.0f};
};

// The multiplier of a bullet itemIndex from the game manager; 0 (with one log line) when it has none.
int MagazineMultiplier(int itemIndex);
// The line the slots answer to: GameManager::instance->player->lineSystem, or nullptr.
LineSystem* CurrentLineSystem();

}  // namespace game
