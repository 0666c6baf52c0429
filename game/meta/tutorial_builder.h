// The level scene's tutorials, built by code on the 1080 x 1920 reference canvas.
#pragma once

#include "engine/scene/scene.h"
#include "game/combat/fire_buttons_group_display.h"
#include "game/meta/tutorial.h"
#include "game/meta/upgrade_button_tutorial.h"
#include "game/meta/upgrade_manager.h"
#include "game/ui/hud_builder.h"

namespace game {

// The second phase's fire-button tutorial: a dim over the screen with a hole over the first fire-button slot and
// the hint above the row. It becomes the canvas's bulletButtonTutorial; build it after the fire buttons.
engine::Ref<Tutorial> BuildFireButtonTutorial(engine::Scene& scene, const Hud& hud,
                                              FireButtonsGroupDisplay& fireButtons);
// The upgrade walk-through on the start screen: the grey background under the upgrade panel, a hand on each
// upgrade button, the start button hidden meanwhile. Build it after the upgrade panel, which must be set up
// (its buttons refreshed for the money) before the walk-through looks at it.
engine::Ref<UpgradeButtonTutorial> BuildUpgradeButtonTutorial(engine::Scene& scene, const Hud& hud,
                                                              UpgradeManager& upgradeManager);

}  // namespace game
