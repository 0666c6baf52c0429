// A camera that draws only the far part of a view, as the background camera of
// the black-hole lens does: shadows end at the shadow distance from the
// camera, so one whose near plane lies beyond it draws none.
#include "engine/render_gl/render_fixture.h"

namespace {

using render_test::Mean;

class SplitCameraTest : public render_test::RenderTest {};

TEST_F(SplitCameraTest, ACameraStartingBeyondTheShadowDistanceDrawsNoShadows) {
  camera->transform().SetPosition({0.0f, 6.0f, -6.0f});
  camera->transform().LookAt({0.0f, 0.0f, 0.0f});
  sun->transform().SetRotation(engine::LookRotation(glm::normalize(glm::vec3(0.05f, -1.0f, 0.05f))));
  sun->shadows = engine::LightShadows::Hard;
  Add("plane", {0.5f, 0.5f, 0.5f, 1.0f}, {0, 0, 0});
  Add("cube", {0.5f, 0.5f, 0.5f, 1.0f}, {0.0f, 1.5f, 0.0f});
  const auto ground = [&](const engine::Bitmap& picture, glm::vec3 world) {
    const glm::vec3 s = camera->WorldToScreenPoint(world);
    return Mean(picture, int(s.x) - 2, int(s.y) - 1, int(s.x) + 2, int(s.y) + 1).r;
  };
  const glm::vec3 under{0.1f, 0.0f, -0.1f};
  const glm::vec3 open{2.8f, 0.0f, -0.1f};
  renderer_.options.shadowDistance = 30.0f;
  const engine::Bitmap near = Render();
  ASSERT_LT(ground(near, under), ground(near, open) * 0.8f) << "the shadow, from a camera that starts close";

  // The ground lies about 8.5 units away; the box is culled by the near plane, the ground is not.
  camera->nearClipPlane = 7.0f;
  renderer_.options.shadowDistance = 6.0f;
  const engine::Bitmap far = Render();
  EXPECT_NEAR(ground(far, under), ground(far, open), 0.03f) << "no shadow beyond the shadow distance";
}

}  // namespace
