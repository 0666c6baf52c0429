// The launch solution of a shot: the velocity that throws a projectile from
// the muzzle over an apex onto the aim point, with the speed floors and the
// fallback that keep every shot playable. Pure functions, no scene.
//
// Units: world units, seconds; gravity negative means downward. The solution
// assumes the physics world's gravity is (0, kGravity, 0).
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/curve.h"

namespace game::launch {

inline constexpr float kGravity = -9.81f;
inline constexpr float kExplosiveApex = 1.2f;      // apex height of every explosive shot
inline constexpr float kAimRaise = 0.8f;           // a plain shot aims this far above the target
inline constexpr float kJitter = 0.3f;             // a plain shot's aim point wanders by up to this much
inline constexpr float kLowAimHeight = 0.2f;       // a plain aim point at or below 0 is lifted here
inline constexpr float kMinFallTerm = 0.02f;       // of the fall time: never under sqrt(2 x 0.02) = 0.2 s
inline constexpr float kPlainMinSpeed = 30.0f;     // horizontal
inline constexpr float kExplosiveMinSpeed = 5.0f;  // horizontal; slower ones are multiplied by kExplosiveBoost
inline constexpr float kExplosiveBoost = 10.0f;
inline constexpr float kMaxSpeed = 90.0f;  // faster solutions fly kFallbackSpeed along the muzzle instead
inline constexpr float kFallbackSpeed = 20.0f;

struct Shot {
  glm::vec3 muzzle{0.0f};               // where the projectile starts
  glm::vec3 aim{0.0f};                  // the target's position
  glm::vec3 forward{0.0f, 0.0f, 1.0f};  // the muzzle's forward axis, for the fallback
  bool explosive = false;
};

struct Solution {
  glm::vec3 velocity{0.0f};
  glm::vec3 aim{0.0f};  // the aim point the solution used (a plain shot's is raised and jittered)
  float apex = 0.0f;    // height of the apex above the muzzle
};

// A plain shot's aim point: raised, moved by kJitter x `jitter` (a point inside the unit sphere) and kept
// above the ground.
glm::vec3 PlainAim(glm::vec3 aim, glm::vec3 jitter);

// The velocity through an apex `apex` above `muzzle` onto the height of `aim`, with the floors of the
// shot's kind and the fallback along `forward`.
glm::vec3 Velocity(glm::vec3 muzzle, glm::vec3 aim, float apex, float gravity, bool explosive, glm::vec3 forward);

// The whole solution. Explosive shots ignore `jitter` and the curve (apex kExplosiveApex); plain shots take
// the apex from `heightCurve` at the distance from the muzzle to their moved aim point.
Solution Solve(const Shot& shot, glm::vec3 jitter, const engine::AnimationCurve& heightCurve, float gravity = kGravity);

}  // namespace game::launch
