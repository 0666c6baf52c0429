/*
 * Runs a level's progress from the first pickup to the last kill. SetLevel gathers pickups and
 * enemies and derives enemy health from the total bullet power, so it has to run after the field
 * is built and before pickups or kills are reported. PickedUp and EnemyKilled then tally events,
 * stopping the timer or completing the level when their counts are reached. ToSecondPhase swaps
 * the phase roots at once and leaves moving the hero and the camera to a delayed routine.
 */
#include "game/level/level_display.h"

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"
#include "game/combat/fire_buttons_group_display.h"
#include "game/core/event_manager.h"
#include "game/core/game_manager.h"
#include "game/core/singleton.h"
#include "game/enemy/enemy_display.h"
#include "game/level/timer.h"
#include "game/magazine/pickup_display.h"
#include "game/player/player.h"
#include "game/ui/canvas_manager.h"

namespace game {

namespace tw = engine::tween;

engine::Ref<LevelDisplay> LevelDisplay::instance;

void LevelDisplay::OnCreate() { RegisterSingleton(instance, *this); }

void LevelDisplay::LoadLevel() { gameObject().SetActive(true); }

// Rebuilds the lists from the scene. Pickups come first because their summed power is the basis
// for enemy health.
void LevelDisplay::SetLevel() {
  pickables_.clear();
  _pickupDisplays.clear();
  maxBulletPower = 0.0f;
  for (engine::GameObject* o : gameObject().scene().FindAllWithTag("Pickable")) {
    auto* pickup = o->GetComponent<PickupDisplay>();
    if (!pickup || !pickup->bulletTypeSo) {
      // Content checks make this impossible for level files; a hand-built scene still must not crash.
      engine::log::Warn("level", "\"" + o->name + "\" is tagged Pickable but carries no pickup; left out");
      continue;
    }
    pickables_.emplace_back(o);
    _pickupDisplays.emplace_back(pickup);
    maxBulletPower += pickup->bulletTypeSo->power;
  }
  enemies_.clear();
  for (const auto& wave : enemyWaves) {
    if (!wave) continue;
    // The children's own flags count: waves may lie under a second-phase root that is still inactive.
    for (engine::Transform* child : wave->transform().Children()) {
      if (!child->gameObject().ActiveSelf()) continue;
      if (auto* enemy = child->gameObject().GetComponent<EnemyDisplay>()) enemies_.emplace_back(enemy);
    }
  }
  // A separate pass, because each share depends on the final number of enemies.
  for (const auto& enemy : enemies_) {
    enemy->maxHealth = GetSingleEnemyHealth();
    totalEnemyHealth += enemy->maxHealth;
  }
}

float LevelDisplay::GetSingleEnemyHealth() const {
  // With 80 percent, a total power of 500 and 4 enemies, each gets 80 * 500 / 100 / 4 = 100
  // health. SetLevel calls this only while looping over enemies, so the divisor is not zero there.
  return percentToComplete * maxBulletPower / 100.0f / static_cast<float>(enemies_.size());
}

// Covers every unlocked level up to the given one, so pickups unlocked earlier get the call again.
// The type needs no null check because SetLevel leaves out pickups without one.
void LevelDisplay::PlayerScaledUp(int playerScaleLevel) {
  for (const auto& pickup : _pickupDisplays)
    if (pickup && pickup->bulletTypeSo->levelToUnlock <= playerScaleLevel) pickup->ShowPickableEffect();
}

// Compares the address of the type, not its contents. References that have become empty are passed
// over.
bool LevelDisplay::IsHaveBullet(const BulletTypeSO* bulletTypeSo) const {
  for (const auto& pickup : _pickupDisplays)
    if (pickup && pickup->bulletTypeSo == bulletTypeSo) return true;
  return false;
}

void LevelDisplay::NoBulletLeft() {
  for (const auto& enemy : enemies_) {
    if (!enemy || !enemy->agent) continue;
    // Changes the agent's current values, so the effect adds up: a speed of 3 becomes 18, and a
    // second call would make it 33.
    enemy->agent->speed += 15.0f;
    enemy->agent->acceleration *= 3.0f;
  }
}

void LevelDisplay::StopEnemies() {
  for (const auto& enemy : enemies_)
    if (enemy) enemy->ToIdle();
}

// The camera system and the countdown are started before the event, so LevelStarted listeners find
// both already under way.
void LevelDisplay::Activate() {
  started_ = true;
  if (GameManager* gm = GameManager::instance.Get(); gm && gm->cameraSystem) gm->cameraSystem->SetEnabled(true);
  if (Timer* timer = Timer::instance.Get()) timer->StartCountdown();
  EventManager::LevelStarted.Invoke();
}

void LevelDisplay::PickedUp(float bulletPower) {
  ++collectedCount_;
  collectedPower_ += bulletPower;
  // The bar is updated before the count is checked, so the last pickup shows on it before the
  // timer stops.
  if (CanvasManager* canvas = CanvasManager::instance.Get()) canvas->ChangeProgressBar(collectedPower_, maxBulletPower);
  if (collectedCount_ >= PickableCount())
    if (Timer* timer = Timer::instance.Get()) timer->StopTimer();
}

void LevelDisplay::EnemyKilled() {
  ++killedCount_;
  if (killedCount_ >= EnemyCount())
    if (GameManager* gm = GameManager::instance.Get()) gm->LevelComplete(true);
}

void LevelDisplay::ToSecondPhase() {
  if (inSecondPhase_) return;  // the hand-over comes once; a second call would load the buttons twice
  inSecondPhase_ = true;
  // The roots are swapped before the player and the fire buttons are told, so their second-phase
  // set-up runs with the arena already switched on.
  if (firstPhase) firstPhase->SetActive(false);
  if (secondPhase) secondPhase->SetActive(true);
  if (lightingEnvironmentSettings) lightingEnvironmentSettings->SetLightingForSecondPhase();
  if (CanvasManager* canvas = CanvasManager::instance.Get()) {
    if (canvas->scoreProgressPanel) canvas->scoreProgressPanel->SetActive(false);
    if (canvas->bulletButtonTutorial) canvas->bulletButtonTutorial->gameObject().SetActive(true);
  }
  if (GameManager* gm = GameManager::instance.Get(); gm && gm->player) gm->player->SecondPhase();
  if (fireButtonsGroupDisplay) fireButtonsGroupDisplay->LoadButtons();
  StartRoutine(SecondPhaseLoad());
}

// Runs over time: a short delay, then the wave and the moves, then a settling wait before the
// stage is reported as set.
engine::Routine LevelDisplay::SecondPhaseLoad() {
  co_await engine::WaitSeconds{kSnapDelay};
  NewWave();
  // Looked up after the wait, not before it, since the manager or the hero may be gone by then.
  GameManager* gm = GameManager::instance.Get();
  Player* hero = gm ? gm->player.Get() : nullptr;
  if (hero) {
    engine::Transform& t = hero->transform();
    // Tweens are stopped for both the object and its transform, as either can be a tween's target.
    // One left running could overwrite the scale and pose set below.
    tw::Kill(&hero->gameObject());
    tw::Kill(&t);
    t.SetLocalScale(glm::vec3(1.0f));
    if (secondPhaseWeaponPosition) {
      t.SetParent(&secondPhaseWeaponPosition->transform(), true);
      t.SetLocalPosition(glm::vec3(0.0f));
      t.SetLocalEulerAngles(glm::vec3(0.0f));
    }
  }
  if (engine::Camera* camera = engine::Camera::Main(gameObject().scene()); camera && secondPhaseCameraPosition) {
    engine::Transform& view = camera->transform();
    // Parented first, so that flying to local zero and the identity rotation ends exactly at the
    // marker's pose.
    view.SetParent(&secondPhaseCameraPosition->transform(), true);
    tw::LocalMoveTo(view, glm::vec3(0.0f), kCameraFlightSeconds);
    tw::LocalRotateTo(view, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), kCameraFlightSeconds);
  }
  co_await engine::WaitSeconds{kSettleSeconds};
  isSecondStageSet = true;
}

void LevelDisplay::NewWave() {
  // The index can go one past the number of waves and then stays there: with two waves it stops at
  // 3.
  if (currentWaveIndex <= static_cast<int>(enemyWaves.size())) ++currentWaveIndex;
}

}  // namespace game
