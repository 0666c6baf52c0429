// GameManager: the spine of a level scene.
//
// One per level scene, reached through `instance`. Owns the coin balance
// (saved under "money" on every change), reports the level start, hands the
// level from the first phase to the second, records a completed level and
// loads the next or the same level scene. Also fills the effect pools, plays
// pooled particles, throttles haptic pulses and answers the developer keys
// M (10 coins) and T (first game played).
#pragma once

#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/curve.h"
#include "engine/render/particle_system.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"
#include "game/core/bullet_type_so.h"
#include "game/core/pool_object.h"
#include "game/core/purchasable_so.h"

namespace game {

class UpgradeManager;
class Timer;
class Player;

class GameManager : public engine::Cloneable<GameManager> {
 public:
  static engine::Ref<GameManager> instance;

  // Minimum time between two haptic pulses, seconds.
  static constexpr float kTapticInterval = 0.3f;
  // Hand-over from the first phase to the second, seconds.
  static constexpr float kSecondStageDelay = 2.6f;

  engine::Ref<UpgradeManager> upgradeManager;
  bool isTesting = false;
  engine::Ref<Timer> timer;
  PoolObject* particlePool = nullptr;  // may be left empty: then neither particle pool is filled
  PoolObject* deathParticlePool = nullptr;
  PoolObject* powerOnUiPool = nullptr;
  engine::Ref<engine::Behaviour> cameraSystem;  // the follow-camera rig, enabled when the level starts
  int money = 0;
  engine::Ref<Player> player;
  std::vector<PurchasableSO*> weapons;
  std::vector<BulletTypeSO*> bulletTypes;
  std::vector<PurchasableSO*> upgrades;
  engine::Ref<engine::GameObject> tempParent;
  engine::AnimationCurve bulletHeightCurve;
  engine::Ref<engine::GameObject> characterCanvasPrefab;
  std::string bulletBlackMaterial;
  bool reloadWhenMagEmpty = false;
  std::vector<int> magazineMultiplierByIndex;
  engine::Ref<engine::ParticleSystem> buttonUpgradeParticle;
  float TapticDelay = 0.0f;

  bool ChangeMoney(bool isAdding, int amount);
  void LevelComplete(bool isCompleted);
  void ToGameScreen();
  void ToNextPhase();
  void LoadNextLevel();
  void LoadSameLevel();
  void LoadLevel();
  void UnlockNewWeapon();
  void CallTaptic();
  void UpgradeEffect();
  void ResetUpgrades();
  void PlayParticleAtPositionWithColor(glm::vec3 position, glm::vec4 color);
  void DeathParticle(glm::vec3 position, glm::vec4 color);

  bool IsLevelCompleted() const { return _isLevelCompleted; }

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnStart() override;
  void OnUpdate() override;

 private:
  engine::Routine WaitForSecondStage();
  static void PlayPooled(PoolObject* pool, glm::vec3 position);

  bool _isLevelCompleted = false;
};

// Build index of the level scene for a saved level counter, with `sceneCount` scenes in the build
// (boot scene included). The boot scene and LoadNextLevel agree on it.
int LevelSceneFor(int savedLevel, int sceneCount);

}  // namespace game
