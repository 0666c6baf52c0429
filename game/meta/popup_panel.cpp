/*
 * Opens and closes a popup by tweening the dim image on the panel object and the scale of its
 * first child. Both paths go through Settle first, which stops running tweens and restores the
 * resting look, so a replay or an early close does not inherit a half-finished scale or alpha.
 */
#include "game/meta/popup_panel.h"

#include <glm/vec3.hpp>

#include "engine/tween/transform_tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_tweens.h"

namespace game {
namespace {

// Null for a panel without children; callers then skip the scale and only the dim changes.
engine::Transform* Window(engine::GameObject& panel) {
  return panel.transform().ChildCount() > 0 ? &panel.transform().GetChild(0) : nullptr;
}

void Settle(engine::GameObject& panel) {
  engine::ui::Image* dim = panel.GetComponent<engine::ui::Image>();
  if (dim) engine::tween::Kill(dim);
  if (engine::Transform* window = Window(panel)) {
    engine::tween::Kill(window);
    window->SetLocalScale(glm::vec3(1.0f));
  }
  if (dim) dim->SetAlpha(kPopupDimAlpha);
}

}  // namespace

void OpenPopup(engine::GameObject& panel) {
  Settle(panel);
  panel.SetActive(true);
  // The dim takes the pointer from the first frame on, even while still clear: nothing under it fires.
  if (engine::ui::Image* dim = panel.GetComponent<engine::ui::Image>()) {
    // Settle has just put the alpha at 0.65, so without this reset the fade would have no distance
    // to cover.
    dim->SetAlpha(0.0f);
    engine::ui::FadeTo(*dim, kPopupDimAlpha, kPopupInSeconds);
  }
  if (engine::Transform* window = Window(panel))
    engine::tween::ScaleTo(*window, glm::vec3(1.0f), kPopupInSeconds)
        .From(glm::vec3(0.85f))
        .SetEase(engine::tween::Ease::OutBack);
}

void ClosePopup(engine::GameObject& panel) {
  Settle(panel);
  panel.SetActive(false);
}

}  // namespace game
