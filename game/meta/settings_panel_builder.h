// Builds the settings panel: the gear button on the start screen and, over
// the whole canvas, the panel with the sound and haptics switches and a close
// button. Build it after the HUD.
#pragma once

#include "engine/scene/scene.h"
#include "game/meta/settings_panel.h"
#include "game/ui/hud_builder.h"

namespace game {

engine::Ref<SettingsPanel> BuildSettingsPanel(engine::Scene& scene, const Hud& hud);

}  // namespace game
