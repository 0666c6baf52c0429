#include "game/magazine/slerp_position.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace game {

glm::vec3 SlerpPosition(const glm::vec3& a, const glm::vec3& b, float t) {
  const float lengthA = glm::length(a);
  const float lengthB = glm::length(b);
  // A point at the origin has no direction to turn from or to.
  if (lengthA < 1e-6f || lengthB < 1e-6f) return a + (b - a) * t;
  const glm::vec3 from = a / lengthA;
  const glm::vec3 to = b / lengthB;
  const float length = lengthA + (lengthB - lengthA) * t;
  const float cosine = std::clamp(glm::dot(from, to), -1.0f, 1.0f);
  if (cosine > 1.0f - 1e-7f) return from * length;

  glm::vec3 side = to - from * cosine;  // the part of `to` across `from`: the plane of the turn
  if (glm::dot(side, side) < 1e-12f) {
    // Opposite directions: every plane through both is as good; take one across `from`.
    side = glm::cross(from, std::abs(from.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0));
  }
  side = glm::normalize(side);
  const float angle = std::acos(cosine) * t;
  return (from * std::cos(angle) + side * std::sin(angle)) * length;
}

}  // namespace game
