/*
 * Runs a fire button as a small state machine shared by two flags. The press and release listeners
 * set and clear isFiring, while FireRoutine polls it once a frame, fires through the player and
 * holds isReloading for the cool-down. Enabling hooks the listeners and starts the routine;
 * disabling undoes both.
 */
#include "game/combat/bullet_interact_button_display.h"

#include <string>

#include "engine/ui/ui_tweens.h"
#include "game/core/game_manager.h"
#include "game/player/player.h"

namespace game {

// Holding on through a cool-down keeps isFiring set, so the next shot needs no new press.
void BulletInteractButtonDisplay::OnPress() {
  if (!isReloading) isFiring = true;
}

void BulletInteractButtonDisplay::OnPressEnd() { isFiring = false; }

void BulletInteractButtonDisplay::OnEnable() {
  if (button) {
    button->onPointerDown.AddListener<&BulletInteractButtonDisplay::OnPress>(*this);
    button->onPointerUp.AddListener<&BulletInteractButtonDisplay::OnPressEnd>(*this);
  }
  StartRoutine(FireRoutine());
}

void BulletInteractButtonDisplay::OnDisable() {
  if (button) {
    button->onPointerDown.RemoveListener<&BulletInteractButtonDisplay::OnPress>(*this);
    button->onPointerUp.RemoveListener<&BulletInteractButtonDisplay::OnPressEnd>(*this);
  }
  // A hidden button gets no release, and its cool-down routine ends here: start afresh when shown again.
  StopAllRoutines();
  isFiring = false;
  isReloading = false;
}

// Waits for a type first, since LoadButtons shows a slot before assigning one. Once the count
// reaches zero the routine ends, and only enabling the button again restarts it.
engine::Routine BulletInteractButtonDisplay::FireRoutine() {
  while (!bulletTypeSo) co_await engine::WaitSeconds{kUnassignedWait};
  for (;;) {
    BulletTypeSO* type = bulletTypeSo;
    if (!type || type->collectedCount <= 0) co_return;
    if (isFiring && !isReloading) {
      isReloading = true;
      if (GameManager* gm = GameManager::instance.Get(); gm && gm->player) gm->player->Fire(*type);
      // Read after Fire, so the label shows the count the shot left.
      if (countText) countText->text = std::to_string(type->collectedCount);
      if (image) engine::ui::FillTo(*image, 1.0f, type->fireRate).From(0.0f);
      co_await engine::WaitSeconds{type->fireRate};
      isReloading = false;
      co_await engine::NextFrame{};
    } else {
      co_await engine::NextFrame{};
    }
  }
}

}  // namespace game
