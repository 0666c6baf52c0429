// The start screen's bullet shop and weapon panel, built by code on the level's canvas.
#pragma once

#include "engine/scene/scene.h"
#include "game/core/content.h"
#include "game/ui/hud_builder.h"

namespace game {

// The bullet shop and the weapon panel on the level's canvas, with the HUD buttons that open them.
// Build it after the game manager and the upgrade panel: the popups go above everything else of the start screen.
void BuildShopAndInventory(engine::Scene& scene, const Hud& hud, const GameContent& content);

}  // namespace game
