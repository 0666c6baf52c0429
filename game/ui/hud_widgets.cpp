/*
 * Animates the pop-up number and fills in score rows. SetPowerText prepares the text and starts
 * PopUp, which ends by deactivating the object.
 */
#include "game/ui/hud_widgets.h"

#include "engine/scene/game_object.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"
#include "game/ui/canvas_manager.h"

namespace game {

namespace tw = engine::tween;

void PowerIncreaseUi::SetPowerText(glm::vec3 /*position*/, float power) {
  // The previous pop-up left the object higher, so a reused one must return to its start first.
  transform().SetLocalPosition(kStart);
  if (powerText) powerText->text = "+" + FormatF(power);
  StartRoutine(PopUp());
}

engine::Routine PowerIncreaseUi::PopUp() {
  engine::Transform& t = transform();
  // Not awaited, so the rise runs alongside the half-second growth below.
  tw::MoveTo(t, t.Position() + glm::vec3(0.0f, 100.0f, 0.0f), 0.5f);
  co_await tw::WaitForCompletion(
      tw::ScaleTo(t, glm::vec3(1.0f), 0.5f).From(glm::vec3(0.0f)).SetEase(tw::Ease::OutElastic));
  co_await tw::WaitForCompletion(tw::ScaleTo(t, glm::vec3(0.0f), 0.2f));
  gameObject().SetActive(false);
}

void ScorePanelDisplay::SetCount(int count) {
  if (countText) countText->text = name + " - " + std::to_string(count);
}

// Leaves the shown text alone; the new name appears with the next SetCount.
void ScorePanelDisplay::Set(glm::vec4 color, const std::string& playerName) {
  name = playerName;
  for (const auto& image : images)
    if (image) image->color = color;
}

}  // namespace game
