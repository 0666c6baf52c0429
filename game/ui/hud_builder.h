// The level scene's interface, built by code on a 1080 x 1920 reference canvas.
#pragma once

#include "engine/scene/scene.h"
#include "game/core/content.h"
#include "game/level/timer.h"
#include "game/meta/upgrade_manager.h"
#include "game/ui/canvas_manager.h"

namespace game {

struct Hud {
  engine::Ref<engine::GameObject> canvasObject;
  engine::Ref<CanvasManager> canvas;
  engine::Ref<Timer> timer;
  engine::Ref<engine::GameObject> startPanel;
  engine::Ref<engine::ui::Image> growthGauge;  // the hero's progress towards its next stage
};

// The canvas with its HUD, start screen, notices, level-end panel and coin burst.
Hud BuildHud(engine::Scene& scene);
// The full-screen touch area (under every other element) and the floating joystick (over them); build it
// after the game manager, which the joystick asks for the hero.
void BuildSteering(engine::Scene& scene, const Hud& hud);
// The three upgrade buttons on the start screen; build it after the managers it sets up.
engine::Ref<UpgradeManager> BuildUpgradePanel(engine::Scene& scene, const Hud& hud, const GameContent& content);

}  // namespace game
