/*
 * Renders small scenes and compares colours at chosen pixels to check sunlight, ambient light,
 * fog, shadows and the choice of shader. The tests adjust the fixture's sun, camera or the global
 * render settings, add objects, call Render and sample the picture with At or Mean. The fixture
 * resets the settings around each test, so changes need no undoing. Sample positions are worked
 * out for the 96-pixel target and the fixture's camera at z = -5, so moving either means choosing
 * them again. Most checks compare two regions or channels instead of demanding exact shades.
 */
#include "render_fixture.h"

namespace {

using render_test::At;
using render_test::Mean;

class LightingTest : public render_test::RenderTest {};

TEST_F(LightingTest, LitCubeShowsItsColourAndIsDarkerOnItsUnlitSide) {
  engine::GameObject& cube = Add("cube", {0.9f, 0.15f, 0.1f, 1.0f}, {0, 0, 0});
  // Turns one vertical edge towards the camera, so two faces show, one each side of column 48.
  // With the sun direction below, the left face's normal has a cosine of about 0.87 to the light,
  // while the right face's is negative and gets no sun.
  cube.transform().SetEulerAngles({0.0f, 45.0f, 0.0f});
  // The sun comes from the camera's left: the left face is lit, the right face gets only ambient light.
  sun->transform().SetRotation(engine::LookRotation(glm::normalize(glm::vec3(1.0f, -0.2f, 0.3f))));
  const engine::Bitmap picture = Render();

  // Six pixels left of the middle, to land on the lit face and not on the edge between the two.
  const glm::vec4 centre = At(picture, kSize / 2 - 6, kSize / 2);
  EXPECT_GT(centre.r, 0.5f);
  EXPECT_GT(centre.r, centre.g * 2.5f) << "the cube's own red";
  EXPECT_GT(centre.r, centre.b * 2.5f);

  // Columns 36 to 43 against 52 to 59: mirrored blocks that both stay four pixels clear of the
  // edge at 48.
  const glm::vec4 left = Mean(picture, kSize / 2 - 12, kSize / 2 - 4, kSize / 2 - 4, kSize / 2 + 4);
  const glm::vec4 right = Mean(picture, kSize / 2 + 4, kSize / 2 - 4, kSize / 2 + 12, kSize / 2 + 4);
  EXPECT_GT(left.r, right.r + 0.15f) << "left " << left.r << ", right " << right.r;
  EXPECT_GT(right.r, 0.05f) << "the unlit side still gets the ambient light";

  // Exact equality works because channels of 0 and 1 survive the trip through bytes unchanged.
  EXPECT_EQ(At(picture, 2, 2), glm::vec4(0, 0, 0, 1)) << "the background keeps the clear colour";
}

TEST_F(LightingTest, AmbientGradientLightsFacesByWhichWayTheyPoint) {
  // No sun: only the ambient colours. A sphere seen from the side shows the sky colour on top, the ground
  // colour underneath.
  sun->SetEnabled(false);
  engine::RenderSettings& settings = engine::CurrentRenderSettings();
  settings.ambientSkyColor = {0.0f, 0.0f, 1.0f, 1.0f};
  // Black at the equator, so light from the sides adds neither blue nor green to the two samples.
  settings.ambientEquatorColor = {0.0f, 0.0f, 0.0f, 1.0f};
  settings.ambientGroundColor = {0.0f, 1.0f, 0.0f, 1.0f};
  Add("sphere", {1, 1, 1, 1}, {0, 0, 0}).transform().SetLocalScale(glm::vec3(2.5f));
  const engine::Bitmap picture = Render();
  // Rows count up from the bottom, so row 66 is the upper sample and row 30 the lower. The 2.5
  // scale makes the sphere large enough to cover both.
  const glm::vec4 top = At(picture, kSize / 2, kSize / 2 + 18);
  const glm::vec4 bottom = At(picture, kSize / 2, kSize / 2 - 18);
  EXPECT_GT(top.b, 0.3f);
  EXPECT_LT(top.g, 0.1f);
  EXPECT_GT(bottom.g, 0.3f);
  EXPECT_LT(bottom.b, 0.1f);
}

TEST_F(LightingTest, FogTintsFarObjectsTowardsTheFogColour) {
  engine::RenderSettings& settings = engine::CurrentRenderSettings();
  settings.fog = true;
  settings.fogColor = {0.0f, 1.0f, 0.0f, 1.0f};
  settings.fogStartDistance = 6.0f;
  settings.fogEndDistance = 30.0f;
  // Same apparent size: the far cube is scaled with its distance.
  Add("cube", {1, 0, 0, 1}, {-1.2f, 0, 0});
  // Its centre is 25 units in front of the camera, 19 units into the 24-unit fog range. The near
  // cube's centre is 5 units away, short of the start at 6.
  Add("cube", {1, 0, 0, 1}, {4.8f, 0, 20.0f}).transform().SetLocalScale(glm::vec3(5.0f));
  const engine::Bitmap picture = Render();
  const glm::vec4 nearCube = Mean(picture, 24, 44, 30, 50);
  const glm::vec4 farCube = Mean(picture, 66, 44, 72, 50);
  EXPECT_GT(nearCube.r, 0.3f);
  EXPECT_LT(nearCube.g, 0.05f) << "the near cube is before the fog starts";
  EXPECT_GT(farCube.g, 0.4f) << "the far cube is mostly fog";
  EXPECT_LT(farCube.r, nearCube.r);
}

TEST_F(LightingTest, ShadowDarkensTheGroundUnderABox) {
  camera->transform().SetPosition({0.0f, 6.0f, -6.0f});
  camera->transform().LookAt({0.0f, 0.0f, 0.0f});
  // Light moves 0.05 sideways for each unit down, so the box centred at height 1.5 throws a shadow
  // centred near (0.075, 0, 0.075). That covers `under` and leaves `open`, 2.8 units to the side,
  // in the sun.
  sun->transform().SetRotation(engine::LookRotation(glm::normalize(glm::vec3(0.05f, -1.0f, 0.05f))));
  Add("plane", {0.5f, 0.5f, 0.5f, 1.0f}, {0, 0, 0});
  // The box floats, so from this camera its shadow lies on open ground in front of it.
  Add("cube", {0.5f, 0.5f, 0.5f, 1.0f}, {0.0f, 1.5f, 0.0f});
  // Mean red over the 4 by 2 pixels around a world point. Screen points match picture pixels
  // because the fixture sets the screen size to the target's size; one channel is enough since
  // everything here is grey.
  const auto ground = [&](const engine::Bitmap& picture, glm::vec3 world) {
    const glm::vec3 s = camera->WorldToScreenPoint(world);
    return Mean(picture, int(s.x) - 2, int(s.y) - 1, int(s.x) + 2, int(s.y) + 1).r;
  };
  const glm::vec3 under{0.1f, 0.0f, -0.1f};
  const glm::vec3 open{2.8f, 0.0f, -0.1f};

  for (engine::LightShadows kind : {engine::LightShadows::Soft, engine::LightShadows::Hard}) {
    sun->shadows = kind;
    const engine::Bitmap picture = Render();
    EXPECT_LT(ground(picture, under), ground(picture, open) * 0.8f)
        << "shadows " << int(kind) << ": under " << ground(picture, under) << ", open " << ground(picture, open);
  }
  // The loop above ends on Hard, so half strength is measured on a hard shadow.
  sun->shadowStrength = 0.5f;
  const engine::Bitmap half = Render();
  sun->shadows = engine::LightShadows::None;
  const engine::Bitmap none = Render();
  EXPECT_NEAR(ground(none, under), ground(none, open), 0.03f) << "no shadows: the ground is lit evenly";
  // Both bounds compare the same spot with and without its shadow, which has to keep between 50%
  // and 95% of the light.
  EXPECT_GT(ground(half, under), ground(none, under) * 0.5f) << "half strength leaves more light through";
  EXPECT_LT(ground(half, under), ground(none, under) * 0.95f);
}

TEST_F(LightingTest, UnknownShaderDrawsAsStandardWithOneLogLine) {
  Add("cube", {0.1f, 0.9f, 0.1f, 1.0f}, {0, 0, 0}, "NoSuchShader");
  const engine::Bitmap first = Render();
  const engine::Bitmap second = Render();
  EXPECT_GT(At(first, kSize / 2, kSize / 2).g, 0.4f) << "drawn, in its colour";
  // The fixture clears the log during set-up, so this counts the lines of both renders together; a
  // warning repeated per frame would give 2.
  int lines = 0;
  for (const auto& entry : engine::log::Entries())
    if (entry.message.find("NoSuchShader") != std::string::npos) ++lines;
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(render_test::DifferentPixels(first, second), 0);
}

TEST_F(LightingTest, EveryShaderNameDrawsSomethingOnAMesh) {
  // Particle and trail materials on a mesh keep their look; a sky material cannot draw a mesh and falls back.
  struct Case {
    const char* shader;
    bool logged;
  };
  for (const Case c : {Case{"Standard", false}, Case{"Unlit", false}, Case{"Particle", false}, Case{"Trail", false},
                       Case{"Skybox", true}, Case{"Hidden/Blit", true}}) {
    // Cleared for each case, so that only this shader's own message can satisfy the check.
    engine::log::Clear();
    engine::GameObject& cube = Add("cube", {0.1f, 0.9f, 0.1f, 1.0f}, {0, 0, 0}, c.shader);
    const glm::vec4 centre = At(Render(), kSize / 2, kSize / 2);
    EXPECT_GT(centre.g, 0.3f) << c.shader;
    EXPECT_LT(centre.r, centre.g) << c.shader;
    EXPECT_EQ(engine::log::Contains(c.shader), c.logged) << c.shader;
    engine::Destroy(cube);
    // The cube must be gone before the next case, which puts its own at the same spot.
    scene.FlushDestroyed();
  }
}

}  // namespace
