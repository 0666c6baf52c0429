#include "game/level/level_display.h"

#include "engine/core/log.h"
#include "game/core/event_manager.h"
#include "game/core/game_manager.h"
#include "game/core/singleton.h"
#include "game/level/timer.h"
#include "game/ui/canvas_manager.h"

namespace game {

engine::Ref<LevelDisplay> LevelDisplay::instance;

void LevelDisplay::OnCreate() { RegisterSingleton(instance, *this); }

void LevelDisplay::LoadLevel() { gameObject().SetActive(true); }

void LevelDisplay::Activate() {
  started_ = true;
  if (GameManager* gm = GameManager::instance.Get(); gm && gm->cameraSystem) gm->cameraSystem->SetEnabled(true);
  if (Timer* timer = Timer::instance.Get()) timer->StartCountdown();
  EventManager::LevelStarted.Invoke();
}

void LevelDisplay::PickedUp(float bulletPower) {
  ++collectedCount_;
  collectedPower_ += bulletPower;
  if (CanvasManager* canvas = CanvasManager::instance.Get()) canvas->ChangeProgressBar(collectedPower_, maxBulletPower);
  if (collectedCount_ >= pickableCount_)
    if (Timer* timer = Timer::instance.Get()) timer->StopTimer();
}

void LevelDisplay::EnemyKilled() {
  ++killedCount_;
  if (killedCount_ >= enemyCount)
    if (GameManager* gm = GameManager::instance.Get()) gm->LevelComplete(true);
}

void LevelDisplay::ToSecondPhase() {
  inSecondPhase_ = true;
  engine::log::Info("level", "first phase over; the second phase starts here");
}

}  // namespace game
