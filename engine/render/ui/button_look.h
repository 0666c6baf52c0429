// How a button's own graphic (the first enabled graphic on the button's
// object) looks in each state: darker while pressed, greyed and faded while not
// interactable. Children (a caption) keep their colours.
#pragma once

#include <glm/vec4.hpp>

namespace engine::ui {
class Button;
class Graphic;
}  // namespace engine::ui

namespace engine::ui_draw {

struct Look {
  glm::vec4 tint{1.0f};  // multiplies the graphic's colour
  float grey = 0.0f;     // 0 = own colours .. 1 = fully desaturated
};

inline constexpr Look kPressedLook{{0.72f, 0.72f, 0.72f, 1.0f}, 0.0f};
inline constexpr Look kDisabledLook{{0.9f, 0.9f, 0.9f, 0.5f}, 1.0f};

Look ButtonLook(const ui::Button& button);
// The look `graphic` takes from a button on its object; the plain look for anything else.
Look LookOf(const ui::Graphic& graphic);

}  // namespace engine::ui_draw
