// Player: the hero.
//
// Set up when its object becomes active: listens for the level start, shows
// the weapon saved under "usingIndex" and applies its growth stage silently.
// From the level start on, the control routine turns the hero towards the
// joystick's vector and moves it once per frame (after the joystick's own step
// of that frame). The hero's trigger collider collects the pickups it touches;
// a locked one pushes the hero back one unit instead. Collected power carries
// the hero through its growth stages, one stage per contact; bought size and
// power upgrades start it further along and scale every bullet's power.
//
// In the second phase (SecondPhase, player_combat.cpp) it stands, faces the
// nearest enemy every kEnemyCheckSeconds and fires the bullets it collected,
// each type's in the order collected; an enemy within kReachDistance once the
// level's set-up is done breaks its weapon and fails the level.
//
// Units: world units and seconds; `moveSpeed` scales each frame's input
// vector, so a frame moves |input| x moveSpeed x frame time. Main thread only.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/anim/animator.h"
#include "engine/render/particle_system.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"
#include "engine/ui/image.h"
#include "game/combat/weapon_display.h"
#include "game/core/bullet_type_so.h"
#include "game/core/upgrade_so.h"

namespace engine::physics {
class Collider;
}

namespace game {

class LineSystem;
class PickupDisplay;

class Player : public engine::Cloneable<Player> {
 public:
  static constexpr float kPushBackDistance = 1.0f;
  static constexpr float kPushBackSeconds = 0.5f;
  static constexpr float kPopUpHeight = 1.0f;  // the power pop-up shows this far above the pickup
  static constexpr float kSquashFactor = 0.7f;
  static constexpr float kEnemySearchRadius = 100.0f;
  static constexpr float kReachDistance = 2.5f;
  static constexpr float kEnemyCheckSeconds = 0.02f;
  static constexpr float kLookSeconds = 0.08f;
  static constexpr float kFailDelay = 1.0f;
  static constexpr float kAimHeight = 0.5f;  // the hero faces this far above an enemy's origin
  // Local Euler angles (degrees) of the camera rig's second child, the sun, in the second phase.
  static constexpr glm::vec3 kSecondPhaseLightEuler{70.0f, -41.0f, 0.0f};

  std::vector<engine::Ref<WeaponDisplay>> weapons;
  std::vector<engine::Ref<DestroyedWeapon>> destroyedWeapons;  // same index as `weapons`
  float moveSpeed = 0.0f;
  int extraSizeUpgradeSubLevel = 0;
  float extraUpgradePowerMultiplier = 1.0f;
  float collectedPower = 0.0f;  // sum of power x multiplier at the time of each collection
  engine::Ref<engine::anim::Animator> animator;
  std::vector<engine::Ref<PickupDisplay>> pickedUpBulletTypes;  // in order of collection
  engine::Ref<engine::GameObject> barrelEndTransform;           // muzzle of the current weapon
  engine::Ref<engine::ui::Image> fillImage;                     // growth gauge, 0..1 towards the next stage
  uint32_t enemyLayer = 0;                                      // layer mask
  engine::Ref<LineSystem> lineSystem;
  int currentUpgradeIndex = 0;
  std::vector<UpgradeSO*> upgrades;  // growth stages in order
  engine::Ref<engine::ParticleSystem> upgradeParticle;
  engine::Ref<engine::GameObject> playerCanvas;
  engine::Ref<engine::GameObject> magazineWaitTransform;
  bool isEffectPlayingNow = false;
  // The field the hero walks on in the first phase, centred on the origin (half its width and length; zero lets it
  // walk anywhere), and the radius of its body at scale 1: the whole body stays on the field as the hero grows.
  glm::vec2 fieldHalfSize{0.0f};
  float bodyRadius = 0.0f;

  // Listener of the level start: gives the hero control.
  void Activate();
  // The movement vector of this frame, from the joystick.
  void SetInput(glm::vec3 movement) { _movement = movement; }
  // One unit straight away from `direction`, in kPushBackSeconds.
  engine::Routine PushBack(glm::vec3 direction);
  // Turns and moves the hero once per frame while the game runs and the hero has control.
  engine::Routine Control();

  // Applies the stage at currentUpgradeIndex: at once, or with the animated size-up. Past the last
  // stage it does nothing.
  void SizeUp(bool doSilent);
  // Starting stage and partial growth from extraSizeUpgradeSubLevel; replaces currentUpgradeIndex.
  void SizeUpAdditiveExtra();
  void SizeUpgrade(float value);
  void PowerUpgrade(float value) { extraUpgradePowerMultiplier = value; }
  // The purchase squash, one at a time: a second call while it plays does nothing.
  void UpgradeEffect();
  // Shows the weapon model of `index` and hides the others.
  void ChangeWeapon(int index);

  // Firing mode: the line parks, the first-phase displays go and the enemy check starts.
  void SecondPhase();
  // Fires the earliest collected bullet of `bulletSO` at the current target. With no target yet the shot is
  // held back and the bullet stays collected.
  void Fire(BulletTypeSO& bulletSO);
  // The enemy the hero faces, from the latest check; empty before the first one found.
  engine::GameObject* Target() const { return _target.Get(); }

  glm::vec3 Movement() const { return _movement; }
  WeaponDisplay* CurrentWeapon() const { return _currentWeapon.Get(); }
  bool IsGameRunning() const { return _isGameRunning; }
  bool CanControl() const { return _canControl; }

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerEnter(const engine::Contact& contact) override;

 private:
  void Collect(PickupDisplay& pickup);
  // `p` moved back inside the walkable area, on the ground plane.
  glm::vec3 KeptOnField(glm::vec3 p) const;
  void CheckGrowth();
  engine::Routine UpgradeEffectRoutine();
  // Every kEnemyCheckSeconds: face the nearest enemy; one within kReachDistance after the set-up fails the level.
  engine::Routine CheckEnemies();
  // Swaps the current weapon for its broken model, showing the same level parts.
  void BreakWeapon();

  engine::Ref<WeaponDisplay> _currentWeapon;
  glm::vec3 _movement{0.0f};
  bool _isGameRunning = false;
  bool _canControl = false;
  engine::Ref<engine::GameObject> _target;
  engine::RoutineHandle _enemyCheck;
  // The enemy check's buffers, kept so that a check every 0.02 s allocates nothing once they have grown.
  std::vector<engine::physics::Collider*> _nearby;
  std::vector<std::pair<float, engine::physics::Collider*>> _byDistance;
};

}  // namespace game
