/*
 * Checks three small parts with known answers: how the clock turns frame time into fixed physics
 * steps, how the random functions repeat and keep their bounds, and how a curve interpolates
 * between keys. The random generator is shared state, so the tests that draw from it seed it
 * first.
 */
#include <gtest/gtest.h>

#include <set>

#include <glm/geometric.hpp>

#include "engine/core/clock.h"
#include "engine/core/curve.h"
#include "engine/core/random.h"

namespace {

TEST(ClockTest, FixedFrameTimeGivesTheRightNumberOfPhysicsSteps) {
  struct Case {
    float frameTime;
    int frames;
    int steps;
  };
  // 60 frames of 1/60 s make one second: 50 steps of 0.02 s. 30 fps: 2 or 1 steps, 50 in all.
  for (const Case& c : {Case{1.0f / 60.0f, 60, 50}, Case{1.0f / 30.0f, 30, 50}, Case{0.02f, 10, 10}}) {
    engine::Clock clock(c.frameTime);
    int steps = 0;
    // The clock was given a fixed frame time, so the 123 s passed here must have no effect on
    // steps or time.
    for (int i = 0; i < c.frames; ++i) steps += clock.BeginFrame(123.0f);
    EXPECT_EQ(steps, c.steps) << c.frameTime;
    EXPECT_NEAR(clock.State().time, c.frames * c.frameTime, 1e-5);
  }
}

TEST(ClockTest, LongFramesAreClampedSoPhysicsDoesNotSpiral) {
  engine::Clock clock;  // real time
  const int steps = clock.BeginFrame(5.0f);
  EXPECT_FLOAT_EQ(clock.State().deltaTime, engine::Clock::kMaxDeltaTime);
  // Five steps of 0.02 s cover 0.1 s; unclamped, 5 s would need 250.
  EXPECT_EQ(steps, 5);
}

TEST(RandomTest, SameSeedSameSequence) {
  engine::random::Seed(42);
  std::vector<float> first;
  for (int i = 0; i < 20; ++i) first.push_back(engine::random::Range(-3.0f, 3.0f));
  engine::random::Seed(42);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(engine::random::Range(-3.0f, 3.0f), first[static_cast<std::size_t>(i)]);
}

TEST(RandomTest, RangesStayInsideTheirBounds) {
  engine::random::Seed(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const float f = engine::random::Range(2.0f, 5.0f);
    ASSERT_GE(f, 2.0f);
    ASSERT_LE(f, 5.0f);
    const int n = engine::random::Range(0, 4);
    ASSERT_GE(n, 0);
    ASSERT_LT(n, 4) << "the upper bound of an int range is excluded";
    // With 2000 draws, a set of four values shows that both 0 and 3 can come up.
    seen.insert(n);
    ASSERT_LE(glm::length(engine::random::InsideUnitSphere()), 1.0f);
  }
  EXPECT_EQ(seen.size(), 4u);
  // An empty int range gives back its lower bound.
  EXPECT_EQ(engine::random::Range(3, 3), 3);
}

TEST(CurveTest, HermiteThroughKeysAndClampedOutside) {
  // A key is time, value and two slopes. Halfway between the first two keys the values average 0.5
  // and the slope of 4 adds 0.5 * 4 * 0.125 = 0.25, so Evaluate(0.25f) is 0.75.
  const engine::AnimationCurve arc({{0, 0, 4, 4}, {0.5f, 1, 0, 0}, {1, 0, -4, -4}});
  EXPECT_FLOAT_EQ(arc.Evaluate(-1), 0);
  EXPECT_FLOAT_EQ(arc.Evaluate(0.5f), 1);
  EXPECT_FLOAT_EQ(arc.Evaluate(2), 0);
  EXPECT_GT(arc.Evaluate(0.25f), 0.5f);
  EXPECT_NEAR(arc.Evaluate(0.25f), arc.Evaluate(0.75f), 1e-6) << "a symmetric arc";
  // The line runs from (0, 2) to (2, 6), so its middle is 4.
  EXPECT_FLOAT_EQ(engine::AnimationCurve::Linear(0, 2, 2, 6).Evaluate(1), 4);
}

}  // namespace
