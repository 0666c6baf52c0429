// LevelDisplay: the level controller of a level scene.
//
// Holds the level's designer values (duration, rewards, weapon-reward flag),
// starts the level on the start button, follows the power collected and the
// enemies killed, stops the countdown when the field is empty and completes the
// level on the last kill. Reached through `instance`.
//
// Still to come with the first-phase and second-phase work: gathering the
// pickups and enemies (SetLevel), unlocking pickups by growth stage and the
// switch to the second phase (ToSecondPhase only logs the hand-over for now).
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"

namespace game {

class LevelDisplay : public engine::Cloneable<LevelDisplay> {
 public:
  static engine::Ref<LevelDisplay> instance;

  int levelDurationInSecond = 30;
  engine::Ref<engine::GameObject> firstPhase;
  engine::Ref<engine::GameObject> secondPhase;
  int currentWaveIndex = 0;
  float maxBulletPower = 0.0f;
  float remainingPower = 0.0f;
  float percentToComplete = 80.0f;
  bool isCompletingRewardWeapon = false;
  int winCoinReward = 0;
  int failCoinReward = 0;
  bool isSecondStageSet = false;
  int enemyCount = 0;  // enemies of the waves; set when the waves are gathered

  void LoadLevel();
  void Activate();
  void PickedUp(float bulletPower);
  void EnemyKilled();
  void ToSecondPhase();

  bool IsStarted() const { return started_; }
  bool IsInSecondPhase() const { return inSecondPhase_; }
  float CollectedPower() const { return collectedPower_; }
  int CollectedCount() const { return collectedCount_; }
  int KilledCount() const { return killedCount_; }
  int PickableCount() const { return pickableCount_; }
  void SetPickableCount(int count) { pickableCount_ = count; }

 protected:
  void OnCreate() override;

 private:
  float collectedPower_ = 0.0f;
  int collectedCount_ = 0;
  int killedCount_ = 0;
  int pickableCount_ = 0;
  bool started_ = false;
  bool inSecondPhase_ = false;
};

}  // namespace game
