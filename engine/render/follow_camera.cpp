/*
 * Eases its object towards the target's position in the late update. Each step covers 1 - exp(-dt
 * / smoothTime) of the gap, about 63% over one smoothTime; zero or less jumps straight there.
 */
#include "engine/render/follow_camera.h"

#include <cmath>

#include "engine/core/clock.h"

namespace engine {

void FollowCamera::OnLateUpdate() {
  if (!target) return;
  const glm::vec3 goal = target->transform().Position();
  // Frame-rate independent easing towards the target.
  const float dt = Time().deltaTime;
  const float t = smoothTime > 0.0f ? 1.0f - std::exp(-dt / smoothTime) : 1.0f;
  const glm::vec3 at = transform().Position();
  transform().SetPosition(at + (goal - at) * t);
}

}  // namespace engine
