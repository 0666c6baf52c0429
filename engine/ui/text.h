// Text: a label (money, level number, "Attempt:3", a timer "02:05"), drawn by the renderer.
//
// fontSize is in canvas units; the text is placed in its rectangle by
// alignment and tinted by the colour. font is a font name for the renderer;
// empty means its default font.
#pragma once

#include <string>

#include "engine/ui/alignment.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

class Text : public Cloneable<Text, Graphic> {
 public:
  std::string text;
  float fontSize = 36.0f;
  Alignment alignment = Alignment::MiddleCenter;
  std::string font;
  // A line wider than the rectangle is drawn smaller, so that it fits its width; the font size is the largest.
  bool shrinkToFit = false;
  // A rim of outlineWidth canvas units around every glyph, in outlineColor, so the text reads over any
  // background; 0 draws none.
  float outlineWidth = 0.0f;
  glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 0.85f};

  // The size the text is drawn at in a rectangle `width` wide, given how wide it is at fontSize.
  float FittedSize(float measuredWidth, float width) const {
    if (!shrinkToFit || measuredWidth <= width || measuredWidth <= 0.0f) return fontSize;
    return fontSize * width / measuredWidth;
  }
};

}  // namespace engine::ui
