/*
 * Runs a level scene from its set-up to the load of the next one. OnEnable fills the pools and
 * OnStart restores the balance; ToGameScreen, ToNextPhase and LevelComplete then carry the level
 * forward, and LoadNextLevel or LoadSameLevel replaces the scene. Coins, the level counter and the
 * owed reward are kept in prefs, so they outlast the manager. The canvas and the level display are
 * fetched at each use and skipped when null.
 */
#include "game/core/game_manager.h"

#include <algorithm>
#include <limits>

#include "engine/core/application.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/haptics.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "game/core/default_analytics.h"
#include "game/core/prefs_keys.h"
#include "game/core/saved_progress.h"
#include "game/core/singleton.h"
#include "game/fx/sounds.h"
#include "game/level/level_display.h"
#include "game/meta/upgrade_manager.h"
#include "game/player/player.h"
#include "game/ui/canvas_manager.h"

namespace game {

engine::Ref<GameManager> GameManager::instance;

int LevelSceneFor(int savedLevel, int sceneCount) {
  const int levelScenes = sceneCount - 1;
  // Without a level scene the answer is 0, the boot scene; otherwise it lies in 1..sceneCount - 1.
  if (levelScenes < 1) return 0;
  // A damaged save could hold a negative counter, or the largest int (where + 1 would wrap); the remainder must
  // still name a level scene.
  long long slot = (static_cast<long long>(savedLevel) + 1) % levelScenes;
  // A C++ remainder takes the sign of the dividend: with six scenes, savedLevel -3 gives -2 % 5 =
  // -2, raised to 3, so build index 4.
  if (slot < 0) slot += levelScenes;
  return static_cast<int>(slot) + 1;
}

namespace {

constexpr int kMaxInt = std::numeric_limits<int>::max();

// The level as the player counts it (the saved counter + 1), kept within an int.
int ShownLevel() { return std::min(engine::prefs::GetInt(keys::kLevel), kMaxInt - 1) + 1; }

}  // namespace

void GameManager::OnCreate() {
  // A manager that fails to register skips the progress check but still applies the settings
  // below.
  if (RegisterSingleton(instance, *this)) CheckSavedProgress(weapons, upgrades, bulletTypes);
  engine::application::SetMultiTouchEnabled(false);
  engine::application::SetTargetFrameRate(60);
}

void GameManager::OnEnable() {
  engine::Scene& scene = gameObject().scene();
  tempParent = &scene.CreateObject("temp");
  if (particlePool) {
    particlePool->SpawnPool(scene);
    if (deathParticlePool) deathParticlePool->SpawnPool(scene);
  }
  if (powerOnUiPool) {
    // The texts are spawned under a canvas object, so CanvasManager has to register before this
    // runs.
    CanvasManager* canvas = CanvasManager::instance.Get();
    if (canvas && canvas->onUiObjectParent)
      powerOnUiPool->SpawnPool(canvas->onUiObjectParent->transform());
    else
      engine::log::Error("game", "the canvas is not registered before the game manager; floating texts are off");
  }
  for (BulletTypeSO* type : bulletTypes) type->ResetCount();
}

void GameManager::OnStart() {
  sounds::PlayMusic(sounds::Music::FirstPhase);
  LoadLevel();
  // Must come before ChangeMoney, which works on this member and writes it back; otherwise the
  // reward alone would replace the saved coins.
  money = engine::prefs::GetInt(keys::kMoney);
  // A reward the game closed on before it was claimed is paid now, in the same commit that clears it.
  engine::prefs::WriteGroup group;
  const int unclaimed = engine::prefs::GetInt(keys::kPendingReward);
  if (unclaimed > 0) {
    engine::log::Info("game", "paying the " + std::to_string(unclaimed) +
                                  " coins of a level end that was not claimed before the game closed");
    engine::prefs::SetInt(keys::kPendingReward, 0);
  }
  // Called even with nothing owed, since adding 0 still shows the loaded balance and refreshes the
  // upgrade buttons. The max keeps a negative stored reward from being deducted.
  ChangeMoney(true, std::max(unclaimed, 0));
}

void GameManager::OnUpdate() {
  if (engine::input::GetKeyDown(engine::input::Key::M)) ChangeMoney(true, 10);
  if (engine::input::GetKeyDown(engine::input::Key::T)) engine::prefs::SetInt(keys::kFirstGamePlayed, 1);
  TapticDelay += engine::Time().deltaTime;
}

// Returns false only when a price exceeds the balance, and then nothing has changed, so callers
// can pay first and record the purchase afterwards. With 50 coins a price of 60 is refused and a
// price of 50 leaves 0.
bool GameManager::ChangeMoney(bool isAdding, int amount) {
  long long balance = money;
  if (isAdding) {
    balance += amount;
  } else {
    if (money < amount) return false;
    balance -= amount;
  }
  // The balance stops at the largest int instead of wrapping to a negative one.
  money = static_cast<int>(std::clamp<long long>(balance, 0, kMaxInt));
  if (CanvasManager* canvas = CanvasManager::instance.Get()) canvas->UpdateMoney(money);
  engine::prefs::SetInt(keys::kMoney, money);
  if (upgradeManager) upgradeManager->UpdateButtons();
  return true;
}

void GameManager::LevelComplete(bool isCompleted) {
  // The level end's bookkeeping and its reward, owed until claimed, are saved as one: a crash keeps all or none.
  engine::prefs::WriteGroup group;
  sounds::PlayMusic(sounds::Music::None);
  sounds::Play(isCompleted ? sounds::Cue::LevelWon : sounds::Cue::LevelLost);
  // Only the debt is stored; the balance stays as it is, and a later OnStart pays what is still
  // pending.
  if (const LevelDisplay* level = LevelDisplay::instance.Get())
    engine::prefs::SetInt(keys::kPendingReward, isCompleted ? level->winCoinReward : level->failCoinReward);
  if (isCompleted) {
    _isLevelCompleted = true;
    const int level = engine::prefs::GetInt(keys::kLevel);
    engine::prefs::SetInt(keys::kLevel, level < kMaxInt ? level + 1 : level);  // the counter stops at the top
    // Upgrade levels go back to 0 after a win; a loss keeps them for the retry.
    ResetUpgrades();
    UpgradeEffect();
  }
  if (CanvasManager* canvas = CanvasManager::instance.Get()) canvas->LevelCompleteUi(isCompleted);
}

void GameManager::ResetUpgrades() {
  for (PurchasableSO* upgrade : upgrades) upgrade->ResetUpgradeLevel();
}

void GameManager::UpgradeEffect() {
  if (buttonUpgradeParticle) buttonUpgradeParticle->Play();
  if (player) player->UpgradeEffect();
}

void GameManager::ToGameScreen() {
  DefaultAnalytics::LevelStarted(ShownLevel());
  if (LevelDisplay* level = LevelDisplay::instance.Get()) level->Activate();
}

void GameManager::ToNextPhase() {
  if (player) player->moveSpeed = 0.0f;
  StartRoutine(WaitForSecondStage());
}

engine::Routine GameManager::WaitForSecondStage() {
  co_await engine::WaitSeconds{kSecondStageDelay};
  // Fetched after the wait, so no pointer is held across seconds in which the object could go
  // away.
  if (LevelDisplay* level = LevelDisplay::instance.Get()) level->ToSecondPhase();
}

void GameManager::LoadNextLevel() {
  if (!_isLevelCompleted) {
    LoadSameLevel();
    return;
  }
  engine::SceneManager* scenes = engine::Scenes();
  if (!scenes) return;
  const int levelScenes = scenes->SceneCount() - 1;
  if (levelScenes < 1) return;
  // Steps through build indices 1..levelScenes and wraps past the boot scene: with five level
  // scenes, 2 leads to 3 and 5 leads to 5 % 5 + 1 = 1.
  scenes->LoadScene(scenes->ActiveBuildIndex() % levelScenes + 1);
}

void GameManager::LoadSameLevel() {
  if (engine::SceneManager* scenes = engine::Scenes()) scenes->LoadScene(scenes->ActiveBuildIndex());
}

void GameManager::LoadLevel() {
  if (CanvasManager* canvas = CanvasManager::instance.Get(); canvas && canvas->levelText)
    canvas->levelText->text = std::to_string(ShownLevel());
  if (LevelDisplay* level = LevelDisplay::instance.Get()) level->LoadLevel();
}

void GameManager::UnlockNewWeapon() {
  const int usingIndex = engine::prefs::GetInt(keys::kUsingIndex);
  // The index stops at 2; further calls change nothing.
  if (usingIndex < 2) engine::prefs::SetInt(keys::kUsingIndex, usingIndex + 1);
}

void GameManager::CallTaptic() {
  // OnUpdate adds up the time since the last pulse. Requests that come too early are dropped, not
  // queued, including those in a scene's first 0.3 seconds.
  if (TapticDelay < kTapticInterval) return;
  engine::haptics::PulseMedium();
  TapticDelay = 0.0f;
}

void GameManager::PlayPooled(PoolObject* pool, glm::vec3 position) {
  if (!pool) return;
  engine::GameObject* effect = pool->GetNonActive();
  if (!effect) return;
  // Pooled objects are reused, so scale and position are set before activation; otherwise the
  // effect could show where it last played.
  effect->transform().SetLocalScale(glm::vec3(1.0f));
  effect->transform().SetPosition(position);
  effect->SetActive(true);
  if (auto* particles = effect->GetComponent<engine::ParticleSystem>()) particles->Play();
}

void GameManager::PlayParticleAtPositionWithColor(glm::vec3 position, glm::vec4 /*color*/) {
  // Hits and explosions always burst on the ground.
  PlayPooled(particlePool, {position.x, 0.0f, position.z});
}

// Keeps the given height, unlike the ground bursts above.
void GameManager::DeathParticle(glm::vec3 position, glm::vec4 /*color*/) { PlayPooled(deathParticlePool, position); }

}  // namespace game
