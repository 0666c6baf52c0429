// The hero's second phase: firing mode, the enemy check and the shots.
#include "game/player/player.h"

namespace game {

void Player::SecondPhase() { _canControl = false; }
void Player::Fire(BulletTypeSO&) {}
engine::Routine Player::CheckEnemies() { co_return; }

}  // namespace game
