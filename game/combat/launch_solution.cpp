#include "game/combat/launch_solution.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace game::launch {

glm::vec3 PlainAim(glm::vec3 aim, glm::vec3 jitter) {
  aim.y += kAimRaise;
  aim += kJitter * jitter;
  if (!(aim.y > 0.0f)) aim.y = kLowAimHeight;
  return aim;
}

glm::vec3 Velocity(glm::vec3 muzzle, glm::vec3 aim, float apex, float gravity, bool explosive, glm::vec3 forward) {
  const float rise = std::sqrt(-2.0f * apex / gravity);
  const float fall = std::sqrt(2.0f * std::clamp((aim.y - muzzle.y - apex) / gravity, kMinFallTerm, 1e8f));
  const float time = rise + fall;
  glm::vec3 horizontal((aim.x - muzzle.x) / time, 0.0f, (aim.z - muzzle.z) / time);
  const float speed = glm::length(horizontal);
  if (explosive) {
    if (speed < kExplosiveMinSpeed) horizontal *= kExplosiveBoost;
  } else if (speed < kPlainMinSpeed) {
    horizontal = speed > 1e-5f ? horizontal * (kPlainMinSpeed / speed) : glm::vec3(0.0f);
  }
  const float up = std::sqrt(-2.0f * gravity * apex) * (gravity >= 0.0f ? -1.0f : 1.0f);
  const glm::vec3 velocity = horizontal + glm::vec3(0.0f, up, 0.0f);
  // Written so that a solution that is not a number (a bad pose, a bad gravity) takes the fallback too.
  if (!(glm::length(velocity) <= kMaxSpeed)) return forward * kFallbackSpeed;
  return velocity;
}

Solution Solve(const Shot& shot, glm::vec3 jitter, const engine::AnimationCurve& heightCurve, float gravity) {
  Solution s;
  if (shot.explosive) {
    s.aim = shot.aim;
    s.apex = kExplosiveApex;
  } else {
    s.aim = PlainAim(shot.aim, jitter);
    const float apex = heightCurve.Evaluate(glm::distance(shot.muzzle, s.aim));
    // A curve that dips below zero would ask for the square root of a negative height: fly flat instead.
    s.apex = std::isfinite(apex) && apex > 0.0f ? apex : 0.0f;
  }
  s.velocity = Velocity(shot.muzzle, s.aim, s.apex, gravity, shot.explosive, shot.forward);
  return s;
}

}  // namespace game::launch
