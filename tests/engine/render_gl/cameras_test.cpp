/*
 * Renders small scenes through one or more cameras and reads pixels back to check clearing,
 * drawing order, clip planes, field of view and rendering into a texture. Each test adjusts the
 * fixture's camera, adds others at the same place where it needs them, and compares single pixels
 * or block averages of the finished picture. Colours are chosen so that a single channel tells
 * which camera, object or sky band produced a pixel.
 */
#include "render_fixture.h"

#include "engine/render/gl/texture_cache.h"

namespace {

using render_test::At;
using render_test::Mean;

class CamerasTest : public render_test::RenderTest {
 protected:
  // The new camera copies the position of the fixture's camera but not its rotation, so the two
  // views match only while that one is unrotated.
  engine::Camera& AddCamera(float depth, engine::ClearFlags clear) {
    engine::GameObject& o = scene.CreateObject("Camera " + std::to_string(depth));
    o.transform().SetPosition(camera->transform().Position());
    auto& c = o.AddComponent<engine::Camera>();
    c.depth = depth;
    c.clearFlags = clear;
    return c;
  }
};

TEST_F(CamerasTest, SkyboxClearDrawsTheSkyMaterialsGradientFromAboveToBelow) {
  engine::Material sky;
  sky.shader = "Skybox";
  sky.SetVector("_SkyColor", {0.0f, 0.2f, 1.0f, 1.0f});
  sky.SetVector("_HorizonColor", {1.0f, 1.0f, 1.0f, 1.0f});
  sky.SetVector("_GroundColor", {0.4f, 0.2f, 0.0f, 1.0f});
  engine::RegisterMaterial("test sky", sky);
  engine::CurrentRenderSettings().skybox = "test sky";
  camera->clearFlags = engine::ClearFlags::Skybox;
  camera->fieldOfView = 100.0f;
  const engine::Bitmap picture = Render();

  // Row 0 is the bottom of the picture, so the highest rows show the sky and the lowest the
  // ground.
  const glm::vec4 top = Mean(picture, 0, kSize - 4, kSize, kSize);
  const glm::vec4 middle = Mean(picture, 0, kSize / 2 - 1, kSize, kSize / 2 + 1);
  const glm::vec4 bottom = Mean(picture, 0, 0, kSize, 4);
  EXPECT_GT(top.b, top.r + 0.3f) << "blue overhead";
  EXPECT_GT(middle.r, 0.75f) << "white at the horizon";
  EXPECT_GT(middle.g, 0.75f);
  EXPECT_GT(middle.b, 0.75f);
  EXPECT_GT(bottom.r, bottom.b + 0.1f) << "brown below";
  // The sky colour has no red at all, so red in the top rows can only come from blending with the
  // white horizon.
  EXPECT_GT(top.r, 0.0f) << "a gradient: still lighter than the pure sky colour this close to the horizon";
}

TEST_F(CamerasTest, SkyWithoutAMaterialTakesTheAmbientColours) {
  engine::RenderSettings& settings = engine::CurrentRenderSettings();
  settings.skybox = "no such sky";
  // One pure channel per band: red is sky, green is equator and blue is ground, so the channels of
  // a pixel show which bands were mixed.
  settings.ambientSkyColor = {1.0f, 0.0f, 0.0f, 1.0f};
  settings.ambientEquatorColor = {0.0f, 1.0f, 0.0f, 1.0f};
  settings.ambientGroundColor = {0.0f, 0.0f, 1.0f, 1.0f};
  camera->clearFlags = engine::ClearFlags::Skybox;
  camera->transform().SetEulerAngles({-60.0f, 0.0f, 0.0f});  // looking up
  const glm::vec4 up = At(Render(), kSize / 2, kSize / 2);
  EXPECT_GT(up.r, up.g);
  EXPECT_LT(up.b, 0.05f);
  camera->transform().SetEulerAngles({60.0f, 0.0f, 0.0f});  // looking down
  const glm::vec4 down = At(Render(), kSize / 2, kSize / 2);
  EXPECT_GT(down.b, down.r);
  EXPECT_LT(down.r, 0.05f);
  EXPECT_TRUE(engine::log::Contains("no such sky"));
}

TEST_F(CamerasTest, CamerasDrawInIncreasingDepthAndSolidColourClearsWhatCameBefore) {
  camera->depth = 1.0f;
  camera->backgroundColor = {0.0f, 1.0f, 0.0f, 1.0f};
  // Created after the fixture's camera but given a lower depth, so drawing in order of creation
  // would leave the picture red instead of green.
  engine::Camera& earlier = AddCamera(-1.0f, engine::ClearFlags::SolidColor);
  earlier.backgroundColor = {1.0f, 0.0f, 0.0f, 1.0f};
  const glm::vec4 c = At(Render(), 5, 5);
  EXPECT_EQ(c, glm::vec4(0, 1, 0, 1)) << "the camera of higher depth clears over the other";
}

TEST_F(CamerasTest, DepthOnlyCameraDrawsOverThePictureWithoutClearingItsColour) {
  camera->backgroundColor = {0.0f, 0.0f, 0.3f, 1.0f};
  Add("cube", {0, 0, 1, 1}, {0.0f, 0.0f, -3.0f});  // near the eye, big on screen
  Add("cube", {1, 0, 0, 1}, {0.0f, 0.0f, 5.0f});   // behind it
  engine::Camera& over = AddCamera(1.0f, engine::ClearFlags::DepthOnly);
  // Both cameras see the same scene, so the near cube must be clipped here. Otherwise it would be
  // drawn again and hide the red one even with the depth cleared.
  over.nearClipPlane = 4.0f;  // cannot see the near cube
  const engine::Bitmap picture = Render();
  const glm::vec4 centre = At(picture, kSize / 2, kSize / 2);
  EXPECT_GT(centre.r, 0.3f) << "the far cube is drawn over the near one: depth was cleared";
  EXPECT_LT(centre.b, 0.1f);
  // 25 pixels to the side is past the edge of the small far cube but still on the large near one.
  const glm::vec4 aside = At(picture, kSize / 2 + 25, kSize / 2);
  EXPECT_GT(aside.b, 0.3f) << "the first camera's picture stays around it";
  EXPECT_NEAR(At(picture, 2, 2).b, 0.3f, 0.01f) << "and its clear colour";
}

TEST_F(CamerasTest, NoCameraClearsToANeutralColour) {
  camera->SetEnabled(false);
  const engine::Bitmap picture = Render();
  const glm::vec4 c = At(picture, kSize / 2, kSize / 2);
  EXPECT_GT(c.r, 0.05f);
  EXPECT_NEAR(c.r, c.g, 0.05f);
  // A second render must match exactly, which shows that the picture is really cleared and not
  // left over from earlier drawing.
  EXPECT_EQ(render_test::DifferentPixels(picture, Render()), 0);
}

TEST_F(CamerasTest, FieldOfViewAndFarClipChangeWhatIsSeen) {
  Add("cube", {1, 1, 1, 1}, {0, 0, 0});
  // Counts pixels by their red channel, which works because the cube is white on a dark
  // background; each true comparison adds 1.
  const auto covered = [](const engine::Bitmap& b) {
    int n = 0;
    for (int y = 0; y < b.height; ++y)
      for (int x = 0; x < b.width; ++x) n += At(b, x, y).r > 0.1f;
    return n;
  };
  const int normal = covered(Render());
  camera->fieldOfView = 30.0f;
  const int zoomed = covered(Render());
  // Covered area grows with the square of the magnification, so making the cube about 1.73 times
  // as wide already triples the count.
  EXPECT_GT(zoomed, normal * 3) << "a narrower view makes the cube bigger";
  camera->farClipPlane = 3.0f;
  EXPECT_EQ(covered(Render()), 0) << "beyond the far plane nothing is drawn";
}

TEST_F(CamerasTest, TargetTextureCameraFeedsAMaterialOfThatName) {
  // The low depth draws this camera early, so its picture is ready when the main camera samples
  // it.
  engine::Camera& feed = AddCamera(-1.0f, engine::ClearFlags::SolidColor);
  feed.backgroundColor = {1.0f, 0.5f, 0.0f, 1.0f};
  feed.targetTexture = "monitor";
  // Unlit and white, so that lighting and tint leave the sampled colour as it is and the 0.02
  // tolerance can hold.
  engine::GameObject& screen = Add("cube", {1, 1, 1, 1}, {0, 0, 0}, "Unlit");
  engine::MeshRenderer* r = screen.GetComponent<engine::MeshRenderer>();
  r->MaterialInstance().texture = "monitor";
  const engine::Bitmap picture = Render();
  const glm::vec4 c = At(picture, kSize / 2, kSize / 2);
  EXPECT_NEAR(c.r, 1.0f, 0.02f);
  EXPECT_NEAR(c.g, 0.5f, 0.02f);
  EXPECT_EQ(At(picture, 2, 2), glm::vec4(0, 0, 0, 1)) << "the main camera still draws to the screen";
}

}  // namespace
