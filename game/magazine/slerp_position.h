// Spherical interpolation of two points taken as vectors from the world origin.
//
// The result's direction turns from a's towards b's by t of the angle between
// them, and its length moves from |a| towards |b| by t of the difference. The
// magazine slots follow their targets with it. t is not clamped.
#pragma once

#include <glm/vec3.hpp>

namespace game {

glm::vec3 SlerpPosition(const glm::vec3& a, const glm::vec3& b, float t);

}  // namespace game
