// The black-hole lens's geometry as plain functions: where the view splits
// and how the lens fades as the black hole leaves the view axis. Angles in
// the names' units; positions in world units.
#pragma once

#include <glm/vec3.hpp>

namespace game::fx {

// Maps `value` linearly so that from1 gives to1 and from2 gives to2, without clamping.
float Remap(float value, float from1, float to1, float from2, float to2);
// Radians between two directions; 0 when either is (nearly) zero-length.
float AngleBetween(const glm::vec3& a, const glm::vec3& b);
// The black hole's depth along the camera's view axis, |distance x cos a|.
float SplitDepth(const glm::vec3& cameraPosition, const glm::vec3& cameraForward, const glm::vec3& blackHole);
// Keeps a split depth where both cameras still have a sound projection: beyond the near plane, short of the far one.
float UsableSplit(float depth, float nearClip, float farClip);
// 0 within two thirds of the vertical field of view from the view axis, rising to 1 at four thirds (degrees).
float OffAxisFade(float angleDegrees, float fieldOfView);
// The lens radius after the fade: radius x (1 - fade).
float FadedRadius(float radius, float angleDegrees, float fieldOfView);

}  // namespace game::fx
