// The level's world, built from its level file: the first-phase field with
// its pickups, and the second-phase arena with its enemy waves, the firing
// position and the camera viewpoint.
#pragma once

#include "engine/scene/scene.h"
#include "game/core/content.h"
#include "game/level/level_display.h"

namespace game {

// Fills firstPhase and secondPhase of `level` and the level controller's references.
void BuildField(engine::Scene& scene, const LevelDefinition& definition, const GameContent& content,
                LevelDisplay& level);

}  // namespace game
