#include "game/enemy/enemy_item_display.h"

namespace game {

void EnemyItemDisplay::Drop() { isDropped = true; }

}  // namespace game
