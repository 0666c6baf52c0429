// Tweens of a Transform: moves, rotations, scales, turns towards a point and jumps.
//
// The target of each tween (the key for tween::Kill) is the Transform's
// address; the tween ends silently once its GameObject is destroyed. Rotations
// take the shortest path; Euler angles are degrees (see transform.h).
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/transform.h"
#include "engine/tween/tween.h"

namespace engine::tween {

Handle MoveTo(Transform& t, glm::vec3 end, float duration);  // world position
Handle LocalMoveTo(Transform& t, glm::vec3 end, float duration);
Handle ScaleTo(Transform& t, glm::vec3 end, float duration);            // local scale
Handle RotateTo(Transform& t, glm::vec3 eulerDegrees, float duration);  // world rotation
Handle RotateTo(Transform& t, glm::quat end, float duration);
Handle LocalRotateTo(Transform& t, glm::vec3 eulerDegrees, float duration);
Handle LocalRotateTo(Transform& t, glm::quat end, float duration);
// Turns the forward (+Z) towards `worldPoint`; the end rotation is worked out when the tween starts.
Handle LookAt(Transform& t, glm::vec3 worldPoint, float duration);

// Moves to `end` in `jumpCount` hops, each rising `jumpHeight` above the straight line. The ease bends
// the whole path (the hops too); the tween ends exactly at `end`.
Handle JumpTo(Transform& t, glm::vec3 end, float jumpHeight, int jumpCount, float duration);  // world position
Handle LocalJumpTo(Transform& t, glm::vec3 end, float jumpHeight, int jumpCount, float duration);

}  // namespace engine::tween
