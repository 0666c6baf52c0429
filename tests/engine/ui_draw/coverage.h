// Point-in-triangles checks on drawn geometry: what a shape or a draw item covers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/ui/draw_list.h"
#include "engine/render/ui/shapes.h"

// Tests a point against indexed triangles by the signs of three edge cross products: mixed signs
// mean outside. Either winding works, and a point on an edge counts as covered. The overloads for
// shapes and draw items both end in the same loop over index triples.
inline bool InTriangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
  auto cross = [](glm::vec2 u, glm::vec2 v) { return u.x * v.y - u.y * v.x; };
  const float d1 = cross(b - a, p - a), d2 = cross(c - b, p - b), d3 = cross(a - c, p - c);
  const bool negative = d1 < 0 || d2 < 0 || d3<0, positive = d1> 0 || d2 > 0 || d3 > 0;
  return !(negative && positive);
}

inline bool Covers(const std::vector<glm::vec2>& positions, const std::vector<std::uint32_t>& indices,
                   std::size_t first, std::size_t count, glm::vec2 p) {
  // The range counts indices, not triangles; a trailing incomplete triple is ignored.
  for (std::size_t i = first; i + 3 <= first + count; i += 3)
    if (InTriangle(p, positions[indices[i]], positions[indices[i + 1]], positions[indices[i + 2]])) return true;
  return false;
}

inline bool Covers(const engine::ui_draw::Shape& shape, glm::vec2 p) {
  return Covers(shape.positions, shape.indices, 0, shape.indices.size(), p);
}

// Whether an item's triangles cover a screen point (screen-space canvases: x, y are pixels).
inline bool Covers(const engine::ui_draw::DrawList& list, const engine::ui_draw::DrawItem& item, glm::vec2 p) {
  // All vertices are copied, not just the item's, because indices refer to the whole list. Depth
  // is dropped.
  std::vector<glm::vec2> positions;
  positions.reserve(list.vertices.size());
  for (const auto& v : list.vertices) positions.emplace_back(v.position);
  return Covers(positions, list.indices, item.firstIndex, item.indexCount, p);
}
