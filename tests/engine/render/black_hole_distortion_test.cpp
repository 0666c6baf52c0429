// The "BlackHoleDistortion" lens drawn offscreen through an image effect: it
// bends the picture around its centre, leaves the rest alone, and with "_Rad"
// 0 (or a shader that does not build) the picture is the one without it.
#include "engine/core/log.h"
#include "engine/render/black_hole_shaders.h"
#include "engine/render/image_effect.h"
#include "engine/render/shader_sources.h"
#include "engine/render_gl/render_fixture.h"

namespace {

using render_test::DifferentPixels;

class Lens : public engine::Cloneable<Lens>, public engine::ImageEffect {
 public:
  engine::Material material;
  void OnRenderImage(const engine::Camera&, engine::ImagePass& pass) override { pass.Blit(material); }
};

// Pixels that differ between two pictures inside [x0, x1) x [y0, y1) (y up from the bottom).
int DifferentIn(const engine::Bitmap& a, const engine::Bitmap& b, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      for (int c = 0; c < 3; ++c)
        if (std::abs(int(a.At(x, y)[c]) - int(b.At(x, y)[c])) > 8) {
          ++n;
          break;
        }
  return n;
}

class BlackHoleDistortionTest : public render_test::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    engine::RegisterBlackHoleShaders();
    // Stripes of colour filling the view: any bend shows.
    for (int i = -6; i <= 6; ++i) {
      const glm::vec4 colour = i % 2 ? glm::vec4(1, 0.2f, 0.1f, 1) : glm::vec4(0.1f, 0.3f, 1, 1);
      Add("cube", colour, {0.35f * float(i), 0.0f, 5.0f}, "Unlit").transform().SetLocalScale({0.35f, 8.0f, 1.0f});
    }
    Add("cube", {1, 1, 0.2f, 1}, {0.0f, 0.9f, 4.0f}, "Unlit").transform().SetLocalScale({8.0f, 0.3f, 1.0f});
    plain = Render();
  }
  Lens& AddLens(glm::vec2 position, float rad, int einstein = 0) {
    auto& lens = camera->gameObject().AddComponent<Lens>();
    lens.material.shader = engine::kBlackHoleDistortionShader;
    lens.material.SetVector("_Position", {position.x, position.y, 0.0f, 0.0f});
    lens.material.SetFloat("_Ratio", 1.0f);
    lens.material.SetFloat("_Rad", rad);
    lens.material.SetFloat("_Distance", 4.0f);  // the ring: rad / 2 screen widths
    lens.material.SetFloat("_EinsteinR", float(einstein));
    return lens;
  }
  engine::Bitmap plain;
};

TEST_F(BlackHoleDistortionTest, BendsThePictureAroundItsCentreAndLeavesFarPixelsAlone) {
  AddLens({0.5f, 0.5f}, 0.3f);  // ring of 0.15 widths: about 14 pixels
  const engine::Bitmap bent = Render();
  const int c = kSize / 2;
  EXPECT_GT(DifferentIn(bent, plain, c - 20, c - 20, c + 20, c + 20), 200) << "around the centre";
  EXPECT_LT(render_test::Mean(bent, c - 3, c - 3, c + 3, c + 3).r, 0.05f) << "the dark disc in the middle";
  // Beyond four ring radii (about 55 pixels from the centre) nothing moves.
  EXPECT_EQ(DifferentIn(bent, plain, 0, 0, 12, 12), 0);
  EXPECT_EQ(DifferentIn(bent, plain, kSize - 12, kSize - 12, kSize, kSize), 0);
  EXPECT_EQ(DifferentIn(bent, plain, 0, kSize - 12, 12, kSize), 0);
}

TEST_F(BlackHoleDistortionTest, RadiusZeroGivesThePictureWithoutTheEffect) {
  AddLens({0.5f, 0.5f}, 0.0f);
  EXPECT_EQ(DifferentPixels(Render(), plain, 0), 0);
}

TEST_F(BlackHoleDistortionTest, PositionYIsMeasuredFromTheTopOfTheScreen) {
  AddLens({0.25f, 0.2f}, 0.12f);  // near the top-left corner
  const engine::Bitmap bent = Render();
  const int top = DifferentIn(bent, plain, 0, kSize / 2, kSize / 2, kSize);
  EXPECT_GT(top, 50);
  EXPECT_EQ(DifferentIn(bent, plain, 0, 0, kSize, kSize / 2 - 8), 0) << "the bottom half is untouched";
  EXPECT_EQ(DifferentIn(bent, plain, kSize / 2 + 8, 0, kSize, kSize), 0) << "and so is the right half";
}

TEST_F(BlackHoleDistortionTest, TheEinsteinSwitchShowsTheInnerImageInsideTheRing) {
  Lens& lens = AddLens({0.5f, 0.5f}, 0.3f, 0);
  const engine::Bitmap pressed = Render();
  lens.material.SetFloat("_EinsteinR", 1.0f);
  const engine::Bitmap einstein = Render();
  const int c = kSize / 2;
  EXPECT_GT(DifferentIn(einstein, pressed, c - 14, c - 14, c + 14, c + 14), 100);
  // Inside the ring but outside the small core the background shows again, turned inside out.
  EXPECT_LT(render_test::Mean(pressed, c + 8, c - 1, c + 11, c + 2).r +
                render_test::Mean(pressed, c + 8, c - 1, c + 11, c + 2).b,
            0.1f);
  const glm::vec4 inner = render_test::Mean(einstein, c + 8, c - 1, c + 11, c + 2);
  EXPECT_GT(inner.r + inner.b, 0.2f);
}

TEST_F(BlackHoleDistortionTest, AShaderThatDoesNotBuildIsOneLineAndThePictureStaysPlain) {
  engine::RegisterShaderSource(engine::kBlackHoleDistortionShader, {"", "#version 300 es\nnot a shader\n"});
  AddLens({0.5f, 0.5f}, 0.3f);
  EXPECT_EQ(DifferentPixels(Render(), plain, 0), 0);
  Render();
  int lines = 0;
  for (const auto& e : engine::log::Entries())
    if (e.message.find(engine::kBlackHoleDistortionShader) != std::string::npos) {
      ++lines;
      EXPECT_EQ(e.message.find('\n'), std::string::npos) << e.message;
    }
  EXPECT_EQ(lines, 1);
}

}  // namespace
