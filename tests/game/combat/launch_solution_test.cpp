// The launch solution as one table: the worked example, the floors of both
// kinds, the 0.2 s minimum fall, the fallback past 90 units/s, the low aim
// point and the apex of each kind.
#include <gtest/gtest.h>

#include <string>

#include <glm/geometric.hpp>

#include "game/combat/launch_solution.h"

namespace {

namespace launch = game::launch;

enum class Curve { Flat, Rising, Constant2, BelowZero };

engine::AnimationCurve Make(Curve c) {
  switch (c) {
    case Curve::Flat:
      return engine::AnimationCurve();
    case Curve::Rising:
      return engine::AnimationCurve::Linear(0.0f, 0.0f, 100.0f, 10.0f);  // a tenth of the distance
    case Curve::Constant2:
      return engine::AnimationCurve::Linear(0.0f, 2.0f, 100.0f, 2.0f);
    case Curve::BelowZero:
      return engine::AnimationCurve::Linear(0.0f, -1.0f, 100.0f, -1.0f);
  }
  return {};
}

struct Case {
  const char* name;
  launch::Shot shot;
  glm::vec3 jitter;
  Curve curve;
  glm::vec3 aim;  // the aim point the solution used
  float apex;
  glm::vec3 velocity;
};

const glm::vec3 kForward{0.0f, 0.0f, 1.0f};

const Case kCases[] = {
    // Rise 0.49 s, fall 0.67 s: H = 10 / 1.164 = 8.59, u = 4.85.
    {"explosive worked example",
     {{0, 1, 0}, {0, 0, 10}, kForward, true},
     {0, 0, 0},
     Curve::Flat,
     {0, 0, 10},
     1.2f,
     {0.0f, 4.852f, 8.589f}},
    {"explosive takes no jitter and no curve",
     {{0, 1, 0}, {0, 0, 10}, kForward, true},
     {1, -1, 0},
     Curve::Rising,
     {0, 0, 10},
     1.2f,
     {0.0f, 4.852f, 8.589f}},
    {"explosive under 5 units/s gets ten times its speed",
     {{0, 1, 0}, {0, 0, 3}, kForward, true},
     {0, 0, 0},
     Curve::Flat,
     {0, 0, 3},
     1.2f,
     {0.0f, 4.852f, 25.766f}},
    // The aim lies 3.8 above the apex: the fall still takes 0.2 s, T = 0.695.
    {"aim above the apex falls for 0.2 s",
     {{0, 0, 0}, {0, 5, 10}, kForward, true},
     {0, 0, 0},
     Curve::Flat,
     {0, 5, 10},
     1.2f,
     {0.0f, 4.852f, 14.396f}},
    {"plain under 30 units/s flies exactly 30 at the target",
     {{0, 1, 0}, {0, 0, 3}, kForward, false},
     {0, 0, 0},
     Curve::Flat,
     {0, 0.8f, 3},
     0.0f,
     {0.0f, 0.0f, 30.0f}},
    {"plain straight above the muzzle has no horizontal speed",
     {{0, 1, 0}, {0, 0, 0}, kForward, false},
     {0, 0, 0},
     Curve::Flat,
     {0, 0.8f, 0},
     0.0f,
     {0.0f, 0.0f, 0.0f}},
    {"plain apex from the curve at the distance to the moved aim",
     {{0, 1, 0}, {0, 0, 20}, kForward, false},
     {0, 0, 0},
     Curve::Rising,
     {0, 0.8f, 20},
     2.0001f,
     {0.0f, 6.264f, 30.0f}},
    {"plain above the floor keeps its own arc, jitter included",
     {{0, 1, 0}, {0, 0, 40}, kForward, false},
     {1, 0, 0},
     Curve::Constant2,
     {0.3f, 0.8f, 40},
     2.0f,
     {0.2293f, 6.264f, 30.575f}},
    {"a curve below zero flies flat",
     {{0, 1, 0}, {0, 0, 3}, kForward, false},
     {0, 0, 0},
     Curve::BelowZero,
     {0, 0.8f, 3},
     0.0f,
     {0.0f, 0.0f, 30.0f}},
    // 100 / 0.2 s is far past 90: 20 along the muzzle (turned to +X here), nothing upward.
    {"faster than 90 flies 20 along the muzzle",
     {{0, 1, 0}, {0, 0, 100}, {1, 0, 0}, false},
     {0, 0, 0},
     Curve::Flat,
     {0, 0.8f, 100},
     0.0f,
     {20.0f, 0.0f, 0.0f}},
    {"plain aim below the ground is lifted to 0.2",
     {{0, 1, 0}, {0, -1, 5}, kForward, false},
     {0, 0, 0},
     Curve::Flat,
     {0, 0.2f, 5},
     0.0f,
     {0.0f, 0.0f, 30.0f}},
    {"plain aim exactly at 0 is lifted to 0.2",
     {{0, 1, 0}, {0, -0.8f, 5}, kForward, false},
     {0, 0, 0},
     Curve::Flat,
     {0, 0.2f, 5},
     0.0f,
     {0.0f, 0.0f, 30.0f}},
    {"plain aim jittered below the ground is lifted to 0.2",
     {{0, 1, 0}, {0, -0.6f, 5}, kForward, false},
     {0, -1, 0},
     Curve::Flat,
     {0, 0.2f, 5},
     0.0f,
     {0.0f, 0.0f, 30.0f}},
};

std::string Text(const glm::vec3& v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

TEST(LaunchSolution, Table) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const launch::Solution s = launch::Solve(c.shot, c.jitter, Make(c.curve));
    EXPECT_LT(glm::distance(s.aim, c.aim), 1e-4f) << Text(s.aim);
    EXPECT_NEAR(s.apex, c.apex, 1e-3f);
    EXPECT_LT(glm::distance(s.velocity, c.velocity), 2e-3f) << Text(s.velocity);
  }
}

TEST(LaunchSolution, NonsenseFallsBackToTheMuzzleInsteadOfANonNumber) {
  // An upward gravity has no fall time; the solution must still be a usable velocity.
  const glm::vec3 v = launch::Velocity({0, 1, 0}, {0, 0, 10}, 1.2f, 9.81f, true, kForward);
  EXPECT_EQ(v, kForward * launch::kFallbackSpeed);
}

}  // namespace
