// One enemy of a wave, built from its placement in the level file: the tagged
// root with its capsule and body, navigation agent, humanoid skeleton with its
// drawn parts and items, animator and EnemyDisplay.
#pragma once

#include "engine/scene/scene.h"
#include "game/core/content.h"
#include "game/enemy/enemy_display.h"

namespace game {

EnemyDisplay& BuildEnemy(engine::Scene& scene, engine::Transform& wave, const EnemyPlacement& placed, int index);

}  // namespace game
