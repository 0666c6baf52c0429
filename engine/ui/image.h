// Image: a sprite (by name; the renderer resolves it) drawn in its rectangle, tinted by the colour.
//
// fillAmount (0..1, clamped on every set) shows part of the sprite, as
// progress bars and cool-down pictures do; 1 shows all of it. fillOrigin picks
// the side the fill grows from: Horizontal 0 = left, 1 = right; Vertical
// 0 = bottom, 1 = top; Radial360 0 = bottom, 1 = right, 2 = top, 3 = left
// (fillClockwise for its direction). preserveAspect fits the sprite inside the
// rectangle without stretching it (see FitToAspect).
#pragma once

#include <algorithm>
#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/rect.h"

namespace engine::ui {

enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Cloneable<Image, Graphic> {
 public:
  std::string sprite;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;

  float FillAmount() const { return fillAmount_; }
  // NaN counts as 0.
  void SetFillAmount(float amount) { fillAmount_ = amount > 0.0f ? std::min(amount, 1.0f) : 0.0f; }

 private:
  float fillAmount_ = 1.0f;
};

// The part of `rect` that a Horizontal or Vertical fill shows (all of it for Radial360, which is not a rectangle).
Rect FilledPart(const Image& image, const Rect& rect);
// The largest rectangle of aspect `widthOverHeight` centred in `rect`; `rect` itself for aspects <= 0.
Rect FitToAspect(const Rect& rect, float widthOverHeight);

}  // namespace engine::ui
