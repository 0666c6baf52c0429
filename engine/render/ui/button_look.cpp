/*
 * Maps a button's state to a look and gives it to a single graphic on the button's object, the
 * first enabled one.
 */
#include "engine/render/ui/button_look.h"

#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"

namespace engine::ui_draw {

Look ButtonLook(const ui::Button& button) {
  if (!button.IsActiveAndEnabled()) return {};
  // Tested before the press, so a button that is both held and not interactable looks disabled.
  if (!button.interactable) return kDisabledLook;
  if (button.IsPressed()) return kPressedLook;
  return {};
}

Look LookOf(const ui::Graphic& graphic) {
  const GameObject& object = graphic.gameObject();
  const auto* button = object.GetComponent<ui::Button>();
  if (!button) return {};
  for (const ui::Graphic* g : object.GetComponents<ui::Graphic>())
    if (g->Enabled()) return g == &graphic ? ButtonLook(*button) : Look{};
  return {};
}

}  // namespace engine::ui_draw
