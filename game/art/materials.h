// The shared materials every model and effect of the game names (see
// art_names.h), the black material of locked pickups and a sky material for
// every sky the content names plus the first phase's day sky.
#pragma once

#include "game/core/content.h"

namespace game::art {

void RegisterMaterials(const GameContent& content);

}  // namespace game::art
