// Shakes: bounded by their strength, as many moves as the vibrato asks, back at rest, same seed same shake.
#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/random.h"
#include "engine/scene/scene.h"
#include "engine/tween/shake.h"
#include "tween_fixture.h"

namespace {

namespace tw = engine::tween;

// Runs position, rotation and scale shakes on one scene object and reads its transform after
// simulated frames. SetUp clears running tweens through the base fixture, seeds the random
// generator and puts the object at rest. ShakeOffsets then starts a position shake, steps it until
// its handle goes inactive and returns the offsets from rest that the tests measure. The seed has
// to be set before a shake starts, or its path depends on what ran earlier.
class ShakeTest : public TweenTest {
 protected:
  engine::Scene scene{"shakes"};
  engine::Transform& t = scene.CreateObject("shaken").transform();
  const glm::vec3 rest{1.5f, -2.0f, 0.25f};

  void SetUp() override {
    TweenTest::SetUp();
    engine::random::Seed(7);
    t.SetLocalPosition(rest);
  }

  // The offset from rest after every frame until the shake is over.
  std::vector<glm::vec3> ShakeOffsets(const tw::ShakeParams& params) {
    tw::Handle h = tw::ShakePosition(t, params);
    std::vector<glm::vec3> offsets;
    while (h.IsActive()) {
      // Stepping before sampling makes the last entry the frame that ended the shake, so 1 s at 60
      // frames a second gives 60 entries.
      Run(1);
      offsets.push_back(t.LocalPosition() - rest);
    }
    return offsets;
  }
};

TEST_F(ShakeTest, StaysWithinTheStrengthPerAxisAndEndsExactlyAtRest) {
  const glm::vec3 strength{1.0f, 0.5f, 0.0f};
  const std::vector<glm::vec3> offsets = ShakeOffsets({.duration = 1.0f, .strength = strength});
  ASSERT_EQ(offsets.size(), 60u);
  float largest = 0.0f;
  for (const glm::vec3& o : offsets) {
    // The z strength is 0, so that axis may not move beyond the rounding allowance.
    for (int axis = 0; axis < 3; ++axis) EXPECT_LE(std::fabs(o[axis]), strength[axis] + 1e-5f);
    largest = std::max(largest, glm::length(o));
  }
  EXPECT_GT(largest, 0.2f) << "it must actually shake";
  EXPECT_EQ(t.LocalPosition(), rest);
}

TEST_F(ShakeTest, VibratoSetsTheNumberOfMoves) {
  struct Case {
    int vibrato;
    float duration;
    int moves;
  };
  // Moves are vibrato times duration, 5 * 2 = 10, and a vibrato of 0 still makes one move.
  for (const Case& c : {Case{1, 1.0f, 1}, Case{5, 2.0f, 10}, Case{0, 1.0f, 1}}) {
    SCOPED_TRACE(c.vibrato);
    // No randomness: every move heads straight back, so each one is a peak of the distance from rest.
    const std::vector<glm::vec3> offsets =
        ShakeOffsets({.duration = c.duration, .strength = glm::vec3(1.0f), .vibrato = c.vibrato, .randomness = 0});
    int peaks = 0;
    for (std::size_t i = 1; i + 1 < offsets.size(); ++i) {
      const float d = glm::length(offsets[i]);
      // Strict on the left and loose on the right, so two equal samples at the top count as one
      // peak.
      if (d > glm::length(offsets[i - 1]) && d >= glm::length(offsets[i + 1])) ++peaks;
    }
    EXPECT_EQ(peaks, c.moves);
  }
}

TEST_F(ShakeTest, FadeOutCalmsTheEndAndSnappingKeepsWholeUnits) {
  const std::vector<glm::vec3> faded = ShakeOffsets({.duration = 1.0f, .strength = glm::vec3(2.0f)});
  // With 60 samples this compares the first 12 frames with the last 12.
  const std::size_t fifth = faded.size() / 5;
  float early = 0.0f, late = 0.0f;
  for (std::size_t i = 0; i < fifth; ++i) early = std::max(early, glm::length(faded[i]));
  for (std::size_t i = faded.size() - fifth; i < faded.size(); ++i) late = std::max(late, glm::length(faded[i]));
  EXPECT_LT(late, 0.4f * early);

  const std::vector<glm::vec3> snapped =
      ShakeOffsets({.duration = 1.0f, .strength = glm::vec3(3.0f), .snapping = true, .fadeOut = false});
  // Rest uses quarters and halves, which floats hold exactly, so subtracting it leaves the whole
  // offset without rounding.
  for (const glm::vec3& o : snapped)
    for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(o[axis], std::round(o[axis]));
}

TEST_F(ShakeTest, SameSeedShakesTheSameWay) {
  const tw::ShakeParams params{.duration = 0.5f, .strength = glm::vec3(1.0f)};
  const std::vector<glm::vec3> first = ShakeOffsets(params);
  // The first shake used up random numbers, so the seed is set again before comparing.
  engine::random::Seed(7);
  EXPECT_EQ(ShakeOffsets(params), first);
  engine::random::Seed(8);
  EXPECT_NE(ShakeOffsets(params), first);
}

TEST_F(ShakeTest, RotationAndScaleShakesComeBackToRest) {
  t.SetLocalEulerAngles({10.0f, 20.0f, 30.0f});
  t.SetLocalScale(glm::vec3(2.0f));
  const glm::quat rotation = t.LocalRotation();
  tw::ShakeRotation(t, {.duration = 0.5f, .strength = glm::vec3(15.0f)});
  tw::Handle scale = tw::ShakeScale(t, {.duration = 0.5f, .strength = glm::vec3(0.5f)});
  Run(15);
  // The absolute value is taken because q and -q are the same rotation; the limit asks for a turn
  // of about half a degree.
  EXPECT_LT(std::fabs(glm::dot(t.LocalRotation(), rotation)), 0.99999f);
  EXPECT_NE(t.LocalScale(), glm::vec3(2.0f));
  Run(15);
  EXPECT_TRUE(scale.IsComplete());
  EXPECT_NEAR(std::fabs(glm::dot(t.LocalRotation(), rotation)), 1.0f, 1e-6f);
  EXPECT_EQ(t.LocalScale(), glm::vec3(2.0f));
}

}  // namespace
