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
};

}  // namespace engine::ui
