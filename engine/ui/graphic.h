// Graphic: the base of everything an interface draws (images, texts).
//
// A graphic fills the RectTransform on its object; without one it is neither
// drawn nor hit. Colour is rgba in 0..1 (alpha 0 is invisible but still takes
// the pointer while raycastTarget is set). A cutout graphic is the reverse of
// a masked one: it shows, and takes the pointer, only where its masks do not
// (a tutorial overlay with a hole over the one button to press; see mask.h).
#pragma once

#include <glm/vec4.hpp>

#include "engine/scene/component.h"

namespace engine::ui {

class RectTransform;

class Graphic : public Component {
 public:
  glm::vec4 color{1.0f};
  bool raycastTarget = true;
  bool cutout = false;

  float Alpha() const { return color.a; }
  void SetAlpha(float alpha) { color.a = alpha; }
  // The rectangle on the same object, or nullptr.
  RectTransform* Rectangle() const;
};

}  // namespace engine::ui
