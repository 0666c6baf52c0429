// Shapes of interface images: the triangles a picture covers inside its rectangle.
//
// Positions are in the rectangle's own space (an element's local canvas
// units); uvs address the sprite with (0, 0) at its bottom-left. A
// Horizontal or Vertical fill is the cut rectangle with the uvs cut alike. A
// Radial360 fill is a fan around the centre that sweeps fillAmount of a full
// turn from fillOrigin; angles are measured as if the rectangle were a square,
// so a quarter fill always reaches the middle of the next side.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/image.h"
#include "engine/ui/rect.h"

namespace engine::ui_draw {

struct Shape {
  std::vector<glm::vec2> positions;
  std::vector<glm::vec2> uvs;
  std::vector<std::uint32_t> indices;  // triangles
  // One colour per position, multiplying the graphic's own; empty: every vertex takes the graphic's colour.
  std::vector<glm::vec4> colors;

  // Nothing for an empty rectangle.
  void AddQuad(const ui::Rect& at, const ui::Rect& uv);
};

// What an image draws of its sprite in `rect`: aspect fit (for a known sprite), then the fill.
void AddImageShape(const ui::Image& image, const ui::Rect& rect, Shape& out);
// A radial fill of `rect` (uv spans `uv`); fillOrigin 0 = bottom, 1 = right, 2 = top, 3 = left.
void AddRadialFill(const ui::Rect& rect, const ui::Rect& uv, float amount, int fillOrigin, bool clockwise, Shape& out);

}  // namespace engine::ui_draw
