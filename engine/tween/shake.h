// Shakes of a Transform: quick random moves around the resting value that end
// exactly where they started.
//
// The path is drawn from engine::random when the shake starts (after its
// delay), so a run with the same seed shakes the same way. Shakes play with
// Linear ease unless told otherwise; From does not apply to them. Target and
// liveness are as for the other Transform tweens (transform_tweens.h).
#pragma once

#include <glm/vec3.hpp>

#include "engine/scene/transform.h"
#include "engine/tween/tween.h"

namespace engine::tween {

struct ShakeParams {
  float duration;
  glm::vec3 strength;     // largest offset per axis (units, degrees for rotations)
  int vibrato = 10;       // shake moves per second; at least one move
  float randomness = 90;  // degrees (0..180) each move may turn away from straight back along the last one
  bool snapping = false;  // offsets rounded to whole units
  bool fadeOut = true;    // the strength falls to 0 over the duration
};

Handle ShakePosition(Transform& t, const ShakeParams& params);  // local position
Handle ShakeRotation(Transform& t, const ShakeParams& params);  // local Euler degrees
Handle ShakeScale(Transform& t, const ShakeParams& params);     // local scale

}  // namespace engine::tween
