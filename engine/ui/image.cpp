/*
 * Plain rectangle arithmetic for drawing an image: one function trims a rectangle to its filled
 * fraction, the other shrinks it about its centre to a given aspect.
 */
#include "engine/ui/image.h"

namespace engine::ui {

Rect FilledPart(const Image& image, const Rect& rect) {
  const float f = image.FillAmount();
  Rect out = rect;
  switch (image.fillMethod) {
    case FillMethod::Horizontal:
      if (image.fillOrigin == 1)
        out.min.x = rect.max.x - rect.Size().x * f;
      else
        out.max.x = rect.min.x + rect.Size().x * f;
      break;
    case FillMethod::Vertical:
      if (image.fillOrigin == 1)
        out.min.y = rect.max.y - rect.Size().y * f;
      else
        out.max.y = rect.min.y + rect.Size().y * f;
      break;
    case FillMethod::Radial360:
      break;
  }
  return out;
}

Rect FitToAspect(const Rect& rect, float widthOverHeight) {
  // Negated so that a NaN aspect also returns the rectangle unchanged.
  if (!(widthOverHeight > 0.0f)) return rect;
  const glm::vec2 size = rect.Size();
  if (size.y <= 0.0f) return rect;
  glm::vec2 fitted = size;
  // The larger side gives way: 200 x 100 at aspect 1 becomes 100 x 100, at aspect 4 it becomes 200
  // x 50.
  if (size.x / size.y > widthOverHeight)
    fitted.x = size.y * widthOverHeight;
  else
    fitted.y = size.x / widthOverHeight;
  const glm::vec2 c = rect.Center();
  return {c - fitted * 0.5f, c + fitted * 0.5f};
}

}  // namespace engine::ui
