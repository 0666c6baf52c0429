// The hero as a level scene has it: the camera rig that follows it, its
// trigger collider and kinematic body, its weapons with their level models
// and broken look-alikes, its growth stages and the magazine line behind it.
#pragma once

#include "engine/scene/scene.h"
#include "game/core/content.h"
#include "game/core/game_manager.h"
#include "game/player/player.h"
#include "game/ui/hud_builder.h"

namespace game {

// Builds the rig and the hero, then the line (after the hero, so the first stage is set when the slots are
// made). Registers both with the game manager.
Player& BuildHero(engine::Scene& scene, const LevelDefinition& level, const GameContent& content, const Hud& hud,
                  GameManager& gm);

}  // namespace game
