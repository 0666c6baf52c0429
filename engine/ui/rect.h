// An axis-aligned rectangle in 2D: canvas units in an element's local space, or screen pixels.
//
// Contains() is half-open (min inclusive, max exclusive) so that neighbouring
// cells of a layout never both claim the point on their shared edge.
#pragma once

#include <glm/vec2.hpp>

namespace engine::ui {

struct Rect {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};

  glm::vec2 Size() const { return max - min; }
  glm::vec2 Center() const { return (min + max) * 0.5f; }
  bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }
  bool operator==(const Rect&) const = default;
};

}  // namespace engine::ui
