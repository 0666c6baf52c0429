// Mask: clips what lies below it in the hierarchy to its rectangle.
//
// The renderer draws it as a stencil: the mask's rectangle (its graphic's
// shape, when it has one) marks the stencil, its children draw only where it
// is marked, and a cutout graphic (graphic.h) only where it is not. With nested
// masks an element shows where it lies inside every one of them. Hit-testing
// follows the same rule through IsVisibleThroughMasks, on the rectangles.
//
// showMaskGraphic: whether the graphic on the mask's own object is drawn; it
// takes the pointer either way, as any graphic does. A mask without a
// RectTransform clips nothing (one warning).
#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "engine/scene/component.h"

namespace engine::ui {

class Mask : public Cloneable<Mask, Component> {
 public:
  bool showMaskGraphic = true;

  // Whether a screen point lies inside the mask's rectangle.
  bool Contains(glm::vec2 screenPoint) const;
  // Active, enabled and with a rectangle to clip to.
  bool Clips() const;

 private:
  mutable bool warned_ = false;
};

// The masks that clip (Clips()) on the ancestors of `element` (not on itself), outermost first.
std::vector<const Mask*> EnclosingMasks(const GameObject& element);
// Whether `element` shows at a screen point as far as its masks go. A cutout shows where a plain graphic would not.
bool IsVisibleThroughMasks(const GameObject& element, glm::vec2 screenPoint, bool cutout = false);

}  // namespace engine::ui
