#include "game/combat/bullet_interact_button_display.h"

namespace game {

void BulletInteractButtonDisplay::OnPress() {}
void BulletInteractButtonDisplay::OnPressEnd() {}
void BulletInteractButtonDisplay::OnEnable() {}
void BulletInteractButtonDisplay::OnDisable() {}
engine::Routine BulletInteractButtonDisplay::FireRoutine() { co_return; }

}  // namespace game
