// The shipped black-hole level as the game builds it: the lens on the main
// camera, the black hole and its decorations with their motion scripts, and
// its picture, bent around the black hole and nowhere near the hero.
#include <cmath>
#include <memory>

#include "engine/core/application.h"
#include "engine/render/camera.h"
#include "engine/render/gl/gl_context.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/visual_effects.h"
#include "game/art/art.h"
#include "game/fx/asteroid_rotation.h"
#include "game/fx/black_hole_camera.h"
#include "game/fx/black_hole_sphere.h"
#include "game/fx/look_at.h"
#include "game/fx/mouse_orbit.h"
#include "support/level_fixture.h"

namespace {

// Looks the black-hole level up in the loaded content, so the tests don't depend on its place in
// the level order.
class SpaceLevelTest : public testing_support::LevelFixture {
 protected:
  void StartSpaceLevel() {
    // The picture test has already loaded the game and registered art from its content, so the
    // game is loaded here only when there is no data yet.
    if (!data) LoadGame();
    // Level scenes count from 1 and the list from 0, so the level at index 4 is scene 5. If
    // several levels had a black hole, the last would be taken; if none had, `scene` stays 0 and
    // the check below stops the test.
    for (std::size_t i = 0; i < data->content->levels.size(); ++i)
      if (data->content->levels[i].blackHole) scene = static_cast<int>(i) + 1;
    ASSERT_GT(scene, 0);
    StartLevelScene(scene);
  }
  // Valid only once StartSpaceLevel has found a scene. With `scene` still 0 the index would wrap
  // round to a huge number.
  const game::LevelDefinition& Level() const { return data->content->levels[static_cast<std::size_t>(scene - 1)]; }
  int scene = 0;
};

TEST_F(SpaceLevelTest, TheMainCameraCarriesTheLensAndTheDecorationsTheirScripts) {
  StartSpaceLevel();
  engine::GameObject* eye = Find("Main Camera");
  ASSERT_NE(eye, nullptr);
  const auto* lens = eye->GetComponent<game::BlackHoleCamera>();
  ASSERT_NE(lens, nullptr);
  EXPECT_EQ(lens->Radius, Level().blackHole->radius);
  EXPECT_EQ(lens->EinsteinRadiusCompliance, Level().blackHole->einsteinRadiusCompliance);
  ASSERT_NE(lens->BackgroundCamera(), nullptr);
  // The background camera hangs below the main one, so it follows every move without being steered
  // itself.
  EXPECT_EQ(&lens->BackgroundCamera()->transform().Parent()->gameObject(), eye);
  // With two cameras in the scene, the main one must still be the eye and not its background
  // child.
  EXPECT_EQ(engine::Camera::Main(*runtime->ActiveScene()), eye->GetComponent<engine::Camera>());

  engine::GameObject* hole = Find("BlackHole");
  ASSERT_NE(hole, nullptr);
  EXPECT_NE(hole->GetComponent<game::BlackHoleSphere>(), nullptr);
  EXPECT_EQ(lens->BlackHoleTransform.Get(), hole);
  EXPECT_EQ(engine::CurrentRenderSettings().skybox, Level().lighting.skybox) << "space from the first phase on";

  Tap("StartButton");
  Frames(30);
  const engine::Camera& own = *eye->GetComponent<engine::Camera>();
  // Clip planes are measured along the view direction, so the offset is projected onto it. A hole
  // 30 ahead and 10 to the side has depth 30, although it is 31.6 away.
  const float depth = glm::dot(hole->transform().Position() - eye->transform().Position(), eye->transform().Forward());
  EXPECT_NEAR(lens->BackgroundCamera()->nearClipPlane, depth, 0.5f) << "split at the black hole, the camera following";
  // The near picture ends exactly where the background begins, so no slice of the scene is left
  // out or drawn by both.
  EXPECT_NEAR(own.farClipPlane, lens->BackgroundCamera()->nearClipPlane, 1e-3f);

  int asteroids = 0;
  for (const auto& o : runtime->ActiveScene()->Objects()) {
    if (const auto* spin = o->GetComponent<game::AsteroidRotation>()) {
      ++asteroids;
      EXPECT_NE(spin->Rot, glm::vec3(0.0f)) << o->name;
    }
    if (const auto* look = o->GetComponent<game::LookAt>()) {
      EXPECT_EQ(look->Target.Get(), Find("Player"));
      const glm::vec3 to = glm::normalize(Find("Player")->transform().Position() - o->transform().Position());
      // A dot of 0.999 allows about 2.5 degrees of error.
      EXPECT_GT(glm::dot(o->transform().Forward(), to), 0.999f) << "the beacon faces the hero";
    }
  }
  EXPECT_GE(asteroids, 3);
  EXPECT_NE(runtime->ActiveScene()->FindComponent<game::MouseOrbit>(), nullptr);
}

TEST_F(SpaceLevelTest, OtherLevelsHaveNoLens) {
  LoadGame();
  StartLevelScene(2);  // the first level a player meets
  EXPECT_EQ(Find("BHC"), nullptr);
  EXPECT_EQ(Find("BlackHole"), nullptr);
}

TEST_F(SpaceLevelTest, ThePictureBendsAroundTheBlackHoleAndNotAroundTheHero) {
  constexpr int kWidth = 270, kHeight = 480;
  // Set before the scene exists, so that the screen points worked out below and the pixels read
  // back share one 270 by 480 grid.
  engine::application::SetScreenSize(kWidth, kHeight);
  std::string error;
  auto context = engine::CreateHeadlessContext(kWidth, kHeight, error);
  ASSERT_TRUE(context) << error;
  auto renderer = std::make_unique<engine::Renderer>();
  ASSERT_TRUE(renderer->Init(error)) << error;
  LoadGame();
  game::RegisterArt(*data->content);  // before the scene, as the game does
  StartSpaceLevel();
  Frames(2);
  game::BlackHoleRenderer& lens = *Find("Main Camera")->GetComponent<game::BlackHoleCamera>()->Lens();
  // The same frame twice, with the lens and without.
  const auto draw = [&](float radius) {
    // This changes the live lens of the scene. A radius of 0 turns the bending off, and since no
    // frame runs between the two draws, any difference between the pictures comes from the lens.
    lens.radius = radius;
    context->BindTarget();
    renderer->RenderScene(*runtime->ActiveScene(), kWidth, kHeight);
    return context->ReadPixels();
  };
  // Kept before the first draw, which overwrites it. Drawing with the lens second also leaves the
  // real radius in place.
  const float radius = lens.radius;
  const engine::Bitmap off = draw(0.0f);
  const engine::Bitmap on = draw(radius);
  // Counts the pixels in a square around `at` where any colour channel differs by more than 8,
  // each pixel once. Pixels outside the picture are skipped. A half size of 20 covers 41 by 41, or
  // 1681 pixels.
  const auto changed = [&](glm::vec3 at, int half) {
    int n = 0;
    for (int y = int(at.y) - half; y <= int(at.y) + half; ++y)
      for (int x = int(at.x) - half; x <= int(at.x) + half; ++x)
        if (x >= 0 && y >= 0 && x < kWidth && y < kHeight)
          for (int c = 0; c < 3; ++c)
            if (std::abs(int(on.At(x, y)[c]) - int(off.At(x, y)[c])) > 8) {
              ++n;
              break;
            }
    return n;
  };
  const engine::Camera& camera = *engine::Camera::Main(*runtime->ActiveScene());
  const glm::vec3 hole = camera.WorldToScreenPoint(Find("BlackHole")->transform().Position());
  // A point behind the camera can also project to a believable pixel, so the depth is checked
  // before x and y are used.
  ASSERT_GT(hole.z, 0.0f);
  ASSERT_GT(hole.y, kHeight * 0.5f) << "in the sky";
  EXPECT_GT(changed(hole, 20), 100) << "bent around the black hole";
  // Not one of the 61 by 61 pixels around the hero may change, which holds only if the hero is
  // drawn in front of the bent background.
  EXPECT_EQ(changed(camera.WorldToScreenPoint(Find("Player")->transform().Position()), 30), 0) << "the hero is not";
  // The renderer goes while the context is still there, since its GL objects can only be released
  // through a living context.
  renderer.reset();
}

}  // namespace
