// Where the view splits at the black hole and how the lens fades off the view axis.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "game/fx/lens_geometry.h"

namespace {

using game::fx::FadedRadius;
using game::fx::OffAxisFade;
using game::fx::Remap;
using game::fx::SplitDepth;

// Pins the lens arithmetic with plain numbers, without a scene or a camera. OffAxisFade turns an
// angle and a field of view into a fade from 0 to 1, and FadedRadius shrinks the radius by that
// share. SplitDepth gives the depth where the two cameras meet, and UsableSplit keeps it strictly
// between the near and far clips.
TEST(RemapTest, MapsLinearlyWithoutClamping) {
  EXPECT_FLOAT_EQ(Remap(40.0f, 40.0f, 0.0f, 80.0f, 1.0f), 0.0f);
  EXPECT_FLOAT_EQ(Remap(80.0f, 40.0f, 0.0f, 80.0f, 1.0f), 1.0f);
  EXPECT_FLOAT_EQ(Remap(50.0f, 40.0f, 0.0f, 80.0f, 1.0f), 0.25f);
  EXPECT_FLOAT_EQ(Remap(0.0f, 40.0f, 0.0f, 80.0f, 1.0f), -1.0f) << "below the range";
  EXPECT_FLOAT_EQ(Remap(120.0f, 40.0f, 0.0f, 80.0f, 1.0f), 2.0f) << "above it";
  // The value comes first, then each input followed by its output: 1 gives 10 and 2 gives 20, so 3
  // gives 10 + 2 * 10 = 30.
  EXPECT_FLOAT_EQ(Remap(3.0f, 1.0f, 10.0f, 2.0f, 20.0f), 30.0f);
}

// Angles are in degrees; radiusFraction is 1 - t.
struct FadeCase {
  float angle, fov, t, radiusFraction;
};

TEST(OffAxisFadeTest, FullUpToTwoThirdsOfTheFieldOfViewHalfAtItGoneFromFourThirds) {
  // With a field of view of 60 the fade runs from 40 to 80, so 50 gives (50 - 40) / 40 = 0.25. At
  // 170 the same line would give 3.25, so the fade has to clamp where Remap does not.
  const FadeCase cases[] = {
      {0.0f, 60.0f, 0.0f, 1.0f},  {40.0f, 60.0f, 0.0f, 1.0f},  {50.0f, 60.0f, 0.25f, 0.75f}, {60.0f, 60.0f, 0.5f, 0.5f},
      {80.0f, 60.0f, 1.0f, 0.0f}, {170.0f, 60.0f, 1.0f, 0.0f}, {20.0f, 30.0f, 0.0f, 1.0f},   {30.0f, 30.0f, 0.5f, 0.5f},
      {90.0f, 90.0f, 0.5f, 0.5f}, {30.0f, 90.0f, 0.0f, 1.0f},  {120.0f, 90.0f, 1.0f, 0.0f},
  };
  for (const FadeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "angle " << c.angle << ", fov " << c.fov);
    EXPECT_NEAR(OffAxisFade(c.angle, c.fov), c.t, 1e-5f);
    EXPECT_NEAR(FadedRadius(2.0f, c.angle, c.fov), 2.0f * c.radiusFraction, 1e-5f);
  }
}

struct SplitCase {
  const char* what;
  glm::vec3 camera, forward, hole;
  float depth;
};

TEST(SplitDepthTest, IsTheBlackHolesDepthAlongTheViewAxis) {
  const float c60 = std::cos(glm::radians(60.0f)), s60 = std::sin(glm::radians(60.0f));
  // The depth is the size of the dot product of the offset and the unit forward vector. For the
  // turned camera the offset is (10, 0, 10), giving 20 / sqrt(2) = sqrt(200).
  const SplitCase cases[] = {
      {"straight ahead: the distance", {0, 0, 0}, {0, 0, 1}, {0, 0, 25}, 25.0f},
      {"10 away, 60 degrees off the axis", {0, 0, 0}, {0, 0, 1}, {10 * s60, 0, 10 * c60}, 5.0f},
      {"a moved, turned camera", {3, 2, 1}, glm::normalize(glm::vec3(1, 0, 1)), {13, 2, 11}, std::sqrt(200.0f)},
      {"beside the camera: no depth", {0, 0, 0}, {0, 0, 1}, {7, 0, 0}, 0.0f},
      {"behind: its depth, unsigned", {0, 0, 0}, {0, 0, 1}, {0, 0, -8}, 8.0f},
      {"on the camera: degenerate, 0", {1, 1, 1}, {0, 0, 1}, {1, 1, 1}, 0.0f},
  };
  for (const SplitCase& c : cases) EXPECT_NEAR(SplitDepth(c.camera, c.forward, c.hole), c.depth, 1e-3f) << c.what;
}

TEST(SplitDepthTest, UsableSplitKeepsBothCamerasProjectionsSound) {
  EXPECT_FLOAT_EQ(game::fx::UsableSplit(25.0f, 0.3f, 1000.0f), 25.0f);
  // Strictly greater, since equal near and far clips would make a perspective projection divide by
  // zero.
  EXPECT_GT(game::fx::UsableSplit(0.0f, 0.3f, 1000.0f), 0.3f) << "the viewing camera's far beyond its near";
  EXPECT_LT(game::fx::UsableSplit(5000.0f, 0.3f, 1000.0f), 1000.0f) << "the background's near short of its far";
}

}  // namespace
