// The two cameras of the lens: the background camera made at creation and the
// split at the black hole's depth, every frame.
#include <cmath>

#include "engine/core/log.h"
#include "lens_scene.h"

namespace {

// Checks how the lens component divides one view between two cameras, and counts log entries to
// tell a fault reported once from one repeated every frame. A test builds the scene with Start,
// moves the black hole or changes a setting, runs frames, then reads the clip planes of both
// cameras. The split depth is the far clip of the viewing camera and the near clip of the
// background one, so the two ranges meet without a gap.
int LinesWith(const std::string& text) {
  int n = 0;
  for (const auto& e : engine::log::Entries()) n += e.message.find(text) != std::string::npos;
  return n;
}

class BlackHoleCameraTest : public lens_test::LensScene {};

TEST_F(BlackHoleCameraTest, MakesTheBackgroundCameraAsAChildWithTheViewingCamerasSettings) {
  // Start calls this after BlackHoleCamera has been added, so the values set here reach the
  // background camera only if it reads them later than AddComponent.
  Start([](engine::Scene& scene) {
    engine::Camera* own = scene.FindByName("Main Camera")->GetComponent<engine::Camera>();
    own->fieldOfView = 50.0f;
    own->nearClipPlane = 0.5f;
    own->backgroundColor = {0.1f, 0.2f, 0.3f, 1.0f};
    own->clearFlags = engine::ClearFlags::SolidColor;
    // Away from the origin, so that a child left at the world origin would fail the check for a
    // zero local position.
    own->transform().SetPosition({4.0f, 1.0f, -2.0f});
  });
  engine::GameObject* bhc = Scene().FindByName("BHC");
  ASSERT_NE(bhc, nullptr);
  EXPECT_EQ(bhc->transform().Parent(), &camera->transform());
  EXPECT_EQ(bhc->transform().LocalPosition(), glm::vec3(0.0f));
  EXPECT_EQ(bhc->transform().LocalRotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  EXPECT_EQ(bhc->transform().LocalScale(), glm::vec3(1.0f));
  EXPECT_NE(bhc->tag, "MainCamera") << "the game still finds the viewing camera as the main one";

  const engine::Camera* background = lens->BackgroundCamera();
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background, bhc->GetComponent<engine::Camera>());
  EXPECT_EQ(background->fieldOfView, 50.0f);
  EXPECT_EQ(background->backgroundColor, glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));
  EXPECT_EQ(background->depth, -10.0f);
  // Neither camera ends with the SolidColor set above. The background draws first and fills the
  // screen with sky; the viewing camera then clears only depth, as clearing colour would wipe out
  // that picture.
  EXPECT_EQ(background->clearFlags, engine::ClearFlags::Skybox);
  EXPECT_EQ(camera->clearFlags, engine::ClearFlags::DepthOnly);
  EXPECT_EQ(engine::Camera::Main(Scene()), camera);
  EXPECT_EQ(engine::Camera::AllEnabled(Scene()).front(), background) << "it draws first";

  const game::BlackHoleRenderer* renderer = lens->Lens();
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(renderer, bhc->GetComponent<game::BlackHoleRenderer>());
  EXPECT_EQ(renderer->BH.Get(), hole);
  EXPECT_EQ(renderer->radius, radius);
}

TEST_F(BlackHoleCameraTest, EveryFrameSplitsTheViewAtTheBlackHolesDepth) {
  Start();
  runtime->RunFrames(1);
  const engine::Camera* background = lens->BackgroundCamera();
  EXPECT_FLOAT_EQ(background->nearClipPlane, 20.0f) << "straight ahead: the distance";
  EXPECT_FLOAT_EQ(background->farClipPlane, 500.0f) << "the viewing camera's own far clip";
  EXPECT_FLOAT_EQ(camera->farClipPlane, 20.0f);

  // 10 units away, 60 degrees off the axis: depth 5.
  hole->transform().SetPosition({10.0f * std::sin(glm::radians(60.0f)), 0.0f, 10.0f * std::cos(glm::radians(60.0f))});
  // Field of view and radius change after creation here, so the checks below fail if they were
  // copied only once.
  camera->fieldOfView = 40.0f;
  lens->Radius = 3.0f;
  runtime->RunFrames(1);
  EXPECT_NEAR(background->nearClipPlane, 5.0f, 1e-4f);
  // The first frame cut the viewing camera's far clip to 20, so reading it again would give 20
  // here instead of 500.
  EXPECT_FLOAT_EQ(background->farClipPlane, 500.0f) << "taken once, not from the shortened own camera";
  EXPECT_NEAR(camera->farClipPlane, 5.0f, 1e-4f);
  EXPECT_EQ(background->fieldOfView, 40.0f);
  EXPECT_EQ(lens->Lens()->radius, 3.0f);
  EXPECT_FLOAT_EQ(lens->Lens()->ratio, float(kHeight) / float(kWidth));
}

TEST_F(BlackHoleCameraTest, ABlackHoleBesideOrOnTheCameraKeepsBothProjectionsSound) {
  Start();
  // Both places have a depth of 0 along the view axis. Used as it is, that would put the viewing
  // camera's far clip short of its near clip.
  for (glm::vec3 at : {glm::vec3(9.0f, 0.0f, 0.0f), glm::vec3(0.0f)}) {
    hole->transform().SetPosition(at);
    runtime->RunFrames(1);
    EXPECT_GT(camera->farClipPlane, camera->nearClipPlane);
    EXPECT_LT(lens->BackgroundCamera()->nearClipPlane, lens->BackgroundCamera()->farClipPlane);
  }
}

TEST_F(BlackHoleCameraTest, WithoutABlackHoleTheBackgroundDrawsOnlyTheSkyAndOneLineSaysSo) {
  Start();
  engine::Destroy(*hole);
  runtime->RunFrames(3);
  // Not compared with 500 itself, because the split has to stay short of the background camera's
  // far clip.
  EXPECT_GT(camera->farClipPlane, 490.0f) << "the viewing camera draws everything";
  EXPECT_EQ(LinesWith("has no black hole"), 1);
}

TEST_F(BlackHoleCameraTest, OnAnObjectWithoutACameraItSaysSoAndDoesNothing) {
  // Start would add a camera, so the scene is built by hand; the fixture's camera, hole and lens
  // pointers stay null in this test.
  StartScenes(
      {{"no camera", [](engine::Scene& scene) { scene.CreateObject("Empty").AddComponent<game::BlackHoleCamera>(); }}});
  runtime->RunFrames(2);
  EXPECT_EQ(runtime->ActiveScene()->FindByName("BHC"), nullptr);
  EXPECT_EQ(LinesWith("has no camera"), 1);
}

}  // namespace
