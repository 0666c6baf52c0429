// The lens as the game draws it: BlackHoleCamera and BlackHoleRenderer over
// real frames, drawn offscreen. The background camera draws what lies beyond
// the black hole and the lens bends only that; the shader gets its properties
// from where the black hole is.
#include <cmath>

#include "engine/core/log.h"
#include "lens_scene.h"

namespace {

int DifferentIn(const engine::Bitmap& a, const engine::Bitmap& b, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = std::max(y0, 0); y < std::min(y1, b.height); ++y)
    for (int x = std::max(x0, 0); x < std::min(x1, b.width); ++x)
      for (int c = 0; c < 3; ++c)
        if (std::abs(int(a.At(x, y)[c]) - int(b.At(x, y)[c])) > 8) {
          ++n;
          break;
        }
  return n;
}

int LinesWith(const std::string& text) {
  int n = 0;
  for (const auto& e : engine::log::Entries()) n += e.message.find(text) != std::string::npos;
  return n;
}

class LensPictureTest : public lens_test::LensScene {
 protected:
  // Far stripes behind the black hole, and a near box in front of it, off to the right.
  void StartWithScenery() {
    Start([](engine::Scene& scene) {
      for (int i = -16; i <= 16; ++i)
        Add(scene, "cube", i % 2 ? glm::vec4(1, 0.2f, 0.1f, 1) : glm::vec4(0.1f, 0.3f, 1, 1), {2.0f * float(i), 0, 60},
            {2.0f, 80.0f, 1.0f});
      Add(scene, "cube", {0.2f, 1, 0.2f, 1}, {1.6f, 0.0f, 8.0f}, {1.0f, 1.0f, 1.0f}).name = "Near";
    });
    Draw();
  }
  engine::Bitmap Frame() {
    runtime->RunFrames(1);
    return picture;
  }
  glm::vec2 HoleOnScreen() const {
    const glm::vec3 p = camera->WorldToScreenPoint(hole->transform().Position());
    return {p.x, p.y};
  }
  const engine::Material& Sent() const {
    const engine::Material* m = lens->Lens()->CurrentMaterial();
    EXPECT_NE(m, nullptr);
    static engine::Material none;
    return m ? *m : none;
  }
};

TEST_F(LensPictureTest, BendsThePixelsNearTheBlackHoleAndNothingFarFromIt) {
  StartWithScenery();
  lens->Radius = 0.0f;
  const engine::Bitmap off = Frame();
  lens->Radius = 0.5f;  // a ring of 0.5 / sqrt(20) screen widths: about 11 pixels, bending out to 43
  const engine::Bitmap on = Frame();
  const glm::vec2 at = HoleOnScreen();
  EXPECT_GT(DifferentIn(on, off, int(at.x) - 12, int(at.y) - 12, int(at.x) + 12, int(at.y) + 12), 150);
  EXPECT_EQ(DifferentIn(on, off, 0, 0, 16, 16), 0) << "a corner, far from it";
  EXPECT_EQ(DifferentIn(on, off, kWidth - 16, kHeight - 16, kWidth, kHeight), 0);
}

TEST_F(LensPictureTest, WhatLiesInFrontOfTheBlackHoleIsDrawnOnTopUnbent) {
  StartWithScenery();
  lens->Radius = 0.0f;
  const engine::Bitmap off = Frame();
  lens->Radius = 4.0f;  // a ring wide enough to reach the near box
  const engine::Bitmap on = Frame();
  const glm::vec3 box = camera->WorldToScreenPoint({1.6f, 0.0f, 8.0f});
  const glm::vec2 at = HoleOnScreen();
  ASSERT_LT(std::abs(box.x - at.x), 40.0f) << "the box lies within the bent area";
  EXPECT_GT(DifferentIn(on, off, int(at.x) - 20, int(at.y) - 20, int(at.x) + 20, int(at.y) + 20), 100);
  EXPECT_EQ(DifferentIn(on, off, int(box.x) - 3, int(box.y) - 3, int(box.x) + 3, int(box.y) + 3), 0);
}

TEST_F(LensPictureTest, TheBackgroundCameraDrawsOnlyBeyondTheBlackHolesDepth) {
  StartWithScenery();
  lens->Radius = 0.0f;
  const engine::Bitmap both = Frame();
  camera->SetEnabled(false);
  const engine::Bitmap background = Frame();
  const glm::vec3 box = camera->WorldToScreenPoint({1.6f, 0.0f, 8.0f});
  const auto green = [](const engine::Bitmap& b, glm::vec3 p) {
    const std::uint8_t* c = b.At(int(p.x), int(p.y));
    return c[1] > 200 && c[0] < 100;
  };
  EXPECT_TRUE(green(both, box)) << "the near box, drawn by the viewing camera";
  EXPECT_FALSE(green(background, box)) << "the background camera does not draw it";
  EXPECT_EQ(DifferentIn(background, both, 0, 0, 16, 16), 0) << "but it draws the far stripes";
}

TEST_F(LensPictureTest, PositionRatioDistanceAndFadeFollowTheBlackHole) {
  StartWithScenery();
  Frame();
  const engine::Material& m = Sent();
  EXPECT_NEAR(m.GetVector("_Position").x, 0.5f, 1e-4f);
  EXPECT_NEAR(m.GetVector("_Position").y, 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(m.GetFloat("_Ratio"), float(kHeight) / float(kWidth));
  EXPECT_NEAR(m.GetFloat("_Distance"), 20.0f, 1e-4f);
  EXPECT_FLOAT_EQ(m.GetFloat("_Rad"), radius) << "straight ahead: the full radius";

  // At the bottom edge of the screen, 30 degrees below the axis (fov 60): y is 1, measured from the top.
  hole->transform().SetPosition({0.0f, -20.0f * std::tan(glm::radians(30.0f)), 20.0f});
  Frame();
  EXPECT_NEAR(Sent().GetVector("_Position").y, 1.0f, 1e-3f);
  EXPECT_FLOAT_EQ(Sent().GetFloat("_Rad"), radius);

  // 50 degrees off the axis with a field of view of 60: a quarter faded.
  hole->transform().SetPosition({20.0f * std::sin(glm::radians(50.0f)), 0.0f, 20.0f * std::cos(glm::radians(50.0f))});
  Frame();
  EXPECT_NEAR(Sent().GetFloat("_Rad"), 0.75f * radius, 1e-3f);
  EXPECT_NEAR(Sent().GetFloat("_Distance"), 20.0f, 1e-3f);
}

TEST_F(LensPictureTest, EinsteinSwitchIsSentFromTheFirstFrameAndAgainOnEveryNewMaterial) {
  einstein = true;
  StartWithScenery();
  Frame();
  EXPECT_EQ(Sent().GetFloat("_EinsteinR"), 1.0f);
  lens->EinsteinRadiusCompliance = false;
  Frame();
  EXPECT_EQ(Sent().GetFloat("_EinsteinR"), 1.0f) << "the flag is handed over once, when the lens is made";

  game::BlackHoleRenderer& renderer = *lens->Lens();
  renderer.SetEnabled(false);
  EXPECT_EQ(renderer.CurrentMaterial(), nullptr) << "destroyed while off";
  Frame();
  renderer.SetEnabled(true);
  Frame();
  ASSERT_NE(renderer.CurrentMaterial(), nullptr) << "made again on the next pass";
  EXPECT_EQ(Sent().GetFloat("_EinsteinR"), 1.0f);
}

TEST_F(LensPictureTest, ABlackHoleBehindTheCameraTurnsTheLensOffWithOneLine) {
  StartWithScenery();
  lens->Radius = 0.0f;
  const engine::Bitmap off = Frame();
  camera->fieldOfView = 100.0f;  // wide enough that the fade alone would not end at the side
  lens->Radius = 3.0f;
  hole->transform().SetPosition({0.0f, 0.0f, -20.0f});
  Frame();
  camera->fieldOfView = 60.0f;
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(Sent().GetFloat("_Rad"), 0.0f);
  EXPECT_EQ(DifferentIn(picture, off, 0, 0, kWidth, kHeight), 0);
  camera->fieldOfView = 100.0f;
  hole->transform().SetPosition({19.0f, 0.0f, -1.0f});  // just behind, 93 degrees off the axis
  Frame();
  EXPECT_EQ(Sent().GetFloat("_Rad"), 0.0f);
  EXPECT_EQ(LinesWith("behind the camera"), 1);
}

TEST_F(LensPictureTest, WithoutTheBlackHoleTheLevelIsDrawnPlainWithOneLine) {
  StartWithScenery();
  lens->Radius = 0.0f;
  const engine::Bitmap off = Frame();
  lens->Radius = 3.0f;
  engine::Destroy(*hole);
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(DifferentIn(picture, off, 0, 0, kWidth, kHeight), 0);
  EXPECT_EQ(LinesWith("no black hole is set"), 1);
}

}  // namespace
