// Builds the game's scenes from content: the boot scene (build index 0) and
// one level scene per level file, in build order.
//
// A level scene is created in the order its start-up needs: the canvas and its
// HUD first (the game manager fills a pool under it when it becomes active),
// then the game manager (everything else looks it up when created), the level
// controller, the hero, and last the upgrade panel (it sets the countdown
// through the level controller and the hero's upgrades through the game
// manager when it becomes active).
#pragma once

#include <vector>

#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "game/core/game_data.h"

namespace game {

void BuildBootScene(engine::Scene& scene);
void BuildLevelScene(engine::Scene& scene, const LevelDefinition& level, GameData& data);
// Index 0: the boot scene; index i: the level file i - 1. `data` must outlive the list.
std::vector<engine::SceneDefinition> MakeBuildList(GameData& data);

}  // namespace game
