// The black-hole scenery of a level file: the black hole with its sphere and
// the lens on the main camera, the star field, and the moving decorations
// (spinning asteroids, a beacon facing the hero, a planet turned by the
// pointer). A level without "blackHole" and "decorations" gets nothing.
// Build after the hero and its camera rig; objects are found by the names
// "Main Camera" and "Player".
#pragma once

#include "engine/scene/scene.h"
#include "game/core/content.h"

namespace game {

void BuildBlackHoleScenery(engine::Scene& scene, const LevelDefinition& level);

}  // namespace game
