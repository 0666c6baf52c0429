// LevelDisplay: the level controller of a level scene.
//
// Holds the level's designer values (duration, rewards, weapon-reward flag),
// starts the level on the start button, follows the power collected and the
// enemies killed, stops the countdown when the field is empty and completes the
// level on the last kill. Reached through `instance`.
//
// Gathers the level's pickups and enemies each time it becomes active and
// gives every enemy its share of health. ToSecondPhase switches the level to
// its second phase: scenery, lighting, HUD, the hero's firing mode, the fire
// buttons, then the hero's firing position and the camera's viewpoint.
#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"
#include "game/core/bullet_type_so.h"
#include "game/level/lighting_environment_so.h"

namespace game {

class EnemyDisplay;
class FireButtonsGroupDisplay;
class PickupDisplay;

class LevelDisplay : public engine::Cloneable<LevelDisplay> {
 public:
  static engine::Ref<LevelDisplay> instance;

  // The second phase's set-up, from ToSecondPhase: the hero snaps onto its firing position after kSnapDelay,
  // the camera flies there in kCameraFlightSeconds, and kSettleSeconds later an enemy may end the level.
  static constexpr float kSnapDelay = 0.2f;
  static constexpr float kCameraFlightSeconds = 0.2f;
  static constexpr float kSettleSeconds = 2.0f;

  int levelDurationInSecond = 30;
  const LightingEnvironmentSO* lightingEnvironmentSettings = nullptr;
  engine::Ref<engine::GameObject> firstPhase;
  engine::Ref<engine::GameObject> secondPhase;
  engine::Ref<FireButtonsGroupDisplay> fireButtonsGroupDisplay;
  int currentWaveIndex = 0;
  std::vector<engine::Ref<engine::GameObject>> enemyWaves;  // every direct child of a wave is one enemy
  engine::Ref<engine::GameObject> secondPhaseWeaponPosition;
  engine::Ref<engine::GameObject> secondPhaseCameraPosition;
  float totalEnemyHealth = 0.0f;
  std::vector<BulletTypeSO*> bulletTypePickUpIndex;  // designer value; nothing reads it
  float maxBulletPower = 0.0f;
  float remainingPower = 0.0f;
  float percentToComplete = 80.0f;
  bool isCompletingRewardWeapon = false;
  int winCoinReward = 0;
  int failCoinReward = 0;
  bool isSecondStageSet = false;

  void LoadLevel();
  void SetLevel();
  float GetSingleEnemyHealth() const;
  void Activate();
  void PickedUp(float bulletPower);
  void PlayerScaledUp(int playerScaleLevel);
  bool IsHaveBullet(const BulletTypeSO* bulletTypeSo) const;
  void NoBulletLeft();
  void StopEnemies();
  void EnemyKilled();
  void ToSecondPhase();

  bool IsStarted() const { return started_; }
  bool IsInSecondPhase() const { return inSecondPhase_; }
  float CollectedPower() const { return collectedPower_; }
  int CollectedCount() const { return collectedCount_; }
  int KilledCount() const { return killedCount_; }
  int PickableCount() const { return static_cast<int>(pickables_.size()); }
  int EnemyCount() const { return static_cast<int>(enemies_.size()); }
  const std::vector<engine::Ref<PickupDisplay>>& Pickups() const { return _pickupDisplays; }
  const std::vector<engine::Ref<EnemyDisplay>>& Enemies() const { return enemies_; }

 protected:
  void OnCreate() override;
  void OnEnable() override { SetLevel(); }

 private:
  engine::Routine SecondPhaseLoad();
  void NewWave();

  float collectedPower_ = 0.0f;
  int collectedCount_ = 0;
  int killedCount_ = 0;
  std::vector<engine::Ref<engine::GameObject>> pickables_;
  std::vector<engine::Ref<PickupDisplay>> _pickupDisplays;
  std::vector<engine::Ref<EnemyDisplay>> enemies_;
  bool started_ = false;
  bool inSecondPhase_ = false;
};

}  // namespace game
