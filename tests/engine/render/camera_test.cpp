/*
 * Checks how the camera is looked up in a scene and how it maps between world and screen. The
 * tests share a tagged camera at (0, 10, -10) that looks at the origin on a 540 by 960 screen.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/application.h"
#include "engine/render/camera.h"
#include "engine/scene/scene.h"

namespace {

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::application::SetScreenSize(540, 960);
    engine::GameObject& o = scene.CreateObject("Main Camera");
    o.tag = "MainCamera";
    camera = &o.AddComponent<engine::Camera>();
    o.transform().SetPosition({0, 10, -10});
    o.transform().LookAt({0, 0, 0});
    scene.Awaken();
  }
  engine::Scene scene{"c"};
  engine::Camera* camera = nullptr;
};

TEST_F(CameraTest, MainIsTheTaggedEnabledCamera) {
  EXPECT_EQ(engine::Camera::Main(scene), camera);
  camera->SetEnabled(false);
  EXPECT_EQ(engine::Camera::Main(scene), nullptr);
}

TEST_F(CameraTest, ProjectsWhatItLooksAtToTheScreenCentreAndRightToTheRight) {
  const glm::vec3 centre = camera->WorldToScreenPoint({0, 0, 0});
  EXPECT_NEAR(centre.x, 270.0f, 1e-3f);
  EXPECT_NEAR(centre.y, 480.0f, 1e-3f);
  // The z of a screen point is depth in world units: the origin is 10 down and 10 ahead, so
  // sqrt(100 + 100), about 14.14.
  EXPECT_NEAR(centre.z, std::sqrt(200.0f), 1e-3f);
  EXPECT_GT(camera->WorldToScreenPoint({2, 0, 0}).x, 270.0f) << "+X is the camera's right";
  EXPECT_GT(camera->WorldToScreenPoint({0, 0, 3}).y, 480.0f) << "farther ahead is higher on the screen";
}

TEST_F(CameraTest, ScreenRayGoesBackThroughTheProjectedPoint) {
  const glm::vec3 world{3, 0, 4};
  // The projected point goes back in with its depth, and the ray must run from its origin through
  // the starting point.
  const engine::Ray ray = camera->ScreenPointToRay(camera->WorldToScreenPoint(world));
  const glm::vec3 toPoint = glm::normalize(world - ray.origin);
  EXPECT_NEAR(glm::dot(toPoint, ray.direction), 1.0f, 1e-4f);
}

}  // namespace
