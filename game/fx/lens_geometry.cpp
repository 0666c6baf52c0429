/*
 * Projects the camera-to-hole offset onto the view axis to get a split depth, then holds it
 * between the clip planes. Separately, it turns an off-axis angle into a fade that shrinks a
 * radius. The fade takes degrees while AngleBetween returns radians, so callers convert in
 * between.
 */
#include "game/fx/lens_geometry.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace game::fx {

float Remap(float value, float from1, float to1, float from2, float to2) {
  return (value - from1) / (from2 - from1) * (to2 - to1) + to1;
}

float AngleBetween(const glm::vec3& a, const glm::vec3& b) {
  const float lengths = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
  if (lengths < 1e-15f) return 0.0f;
  // Rounding can push the quotient just past 1 for parallel vectors, and acos would then return
  // NaN.
  return std::acos(std::clamp(glm::dot(a, b) / lengths, -1.0f, 1.0f));
}

float SplitDepth(const glm::vec3& cameraPosition, const glm::vec3& cameraForward, const glm::vec3& blackHole) {
  const glm::vec3 fromHole = cameraPosition - blackHole;
  return std::abs(glm::length(fromHole) * std::cos(AngleBetween(cameraForward, fromHole)));
}

float UsableSplit(float depth, float nearClip, float farClip) {
  const float lowest = nearClip * 1.001f + 1e-3f;
  const float highest = farClip * 0.999f;
  // std::clamp is undefined when its bounds are reversed, so a near-empty clip range leaves here
  // first.
  if (highest <= lowest) return farClip;
  return std::clamp(depth, lowest, highest);
}

float OffAxisFade(float angleDegrees, float fieldOfView) {
  // With a field of view of 60, 40 degrees gives 0, 60 gives 0.5 and 80 gives 1.
  const float t = Remap(angleDegrees, fieldOfView - fieldOfView / 3.0f, 0.0f, fieldOfView + fieldOfView / 3.0f, 1.0f);
  return std::clamp(t, 0.0f, 1.0f);
}

float FadedRadius(float radius, float angleDegrees, float fieldOfView) {
  return radius + (0.0f - radius) * OffAxisFade(angleDegrees, fieldOfView);
}

}  // namespace game::fx
