// The fire-button group on the level's canvas: hidden until the second phase
// loads it, one slot per bullet type of the game.
#pragma once

#include "engine/scene/scene.h"
#include "game/combat/fire_buttons_group_display.h"

namespace game {

FireButtonsGroupDisplay& BuildFireButtons(engine::Scene& scene, engine::Transform& canvasRoot, int slotCount);

}  // namespace game
