/*
 * Renders transparent materials, particles, trails, blend shapes and full-screen image effects,
 * and checks the resulting pixels. Particles and trails change only when UpdateVisualEffects is
 * stepped, so those tests alternate steps of a sixtieth of a second with renders. The image effect
 * tests hang ShaderEffect components on the camera; each one may blit the picture through a small
 * inverting shader, which makes the number and order of passes visible in the colours.
 */
#include "render_fixture.h"

#include "engine/anim/blend_shapes.h"
#include "engine/render/image_effect.h"
#include "engine/render/particle_system.h"
#include "engine/render/shader_sources.h"

namespace {

using render_test::At;
using render_test::DifferentPixels;

// The threshold is a mean over the three channels: at 0.1 a pixel counts once r + g + b exceeds
// 0.3, so pure red at full strength counts. Alpha is ignored.
int LitPixels(const engine::Bitmap& b, float threshold = 0.1f) {
  int n = 0;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) {
      const glm::vec4 c = At(b, x, y);
      n += c.r + c.g + c.b > threshold * 3.0f;
    }
  return n;
}

class EffectsTest : public render_test::RenderTest {};

TEST_F(EffectsTest, TransparentMaterialsBlendBackToFrontOverOpaqueOnes) {
  Add("cube", {1, 0, 0, 1}, {0.0f, 0.0f, 2.0f});
  // Made front first: drawing them in the order made would show the back one on top.
  engine::GameObject& front = Add("cube", {0, 1, 0, 0.6f}, {0.0f, 0.0f, -1.0f}, "Unlit");
  Add("cube", {0, 0, 1, 0.6f}, {0.0f, 0.0f, 0.5f}, "Unlit");
  front.transform().SetLocalScale(glm::vec3(0.8f));
  const glm::vec4 c = At(Render(), kSize / 2, kSize / 2);
  // With plain alpha blending, blue over red leaves 0.6 blue, and green over that gives 0.6 green
  // and 0.4 * 0.6 = 0.24 blue. The opposite order would swap the two figures.
  EXPECT_GT(c.g, c.b) << "the nearest layer counts most";
  EXPECT_GT(c.b, 0.1f) << "the blue layer shows through the green one";
  EXPECT_GT(c.r, 0.02f) << "the opaque cube shows through both";
  EXPECT_LT(c.g, 0.9f);
}

TEST_F(EffectsTest, ParticleBurstAddsPixelsThatFadeWhenTheParticlesDie) {
  engine::GameObject& o = scene.CreateObject("Sparks");
  auto& sparks = o.AddComponent<engine::ParticleSystem>();
  sparks.burstCount = 30;
  sparks.startSize = 0.4f;
  sparks.startLifetime = 0.5f;
  sparks.startSpeed = 1.5f;
  const engine::Bitmap before = Render();
  EXPECT_EQ(LitPixels(before), 0);

  sparks.Play();
  // Play alone is not relied on to show anything: one step is run so that the burst exists before
  // the render.
  engine::UpdateVisualEffects(scene, 1.0f / 60.0f);
  const engine::Bitmap burst = Render();
  EXPECT_GT(LitPixels(burst), 30);

  // 40 steps are about 0.67 s, longer than the 0.5 s lifetime, so even particles born in the step
  // above are gone.
  for (int i = 0; i < 40; ++i) engine::UpdateVisualEffects(scene, 1.0f / 60.0f);
  EXPECT_EQ(LitPixels(Render()), 0) << "every particle lived out its half second";
}

TEST_F(EffectsTest, TrailLeavesPixelsBehindAMovingObjectAndFadesOut) {
  engine::GameObject& o = scene.CreateObject("Bullet");
  auto& trail = o.AddComponent<engine::TrailRenderer>();
  trail.time = 0.5f;
  trail.width = 0.3f;
  engine::Material white;
  white.shader = "Trail";
  engine::RegisterMaterial("Trail", white);
  Render();  // awakens the scene
  // 21 steps take 0.35 s, less than the trail's 0.5 s, so the point laid at -2 is still alive when
  // the picture is taken. The object ends at x = 0.
  for (int i = 0; i <= 20; ++i) {
    o.transform().SetPosition({-2.0f + 0.1f * float(i), 0.0f, 0.0f});
    engine::UpdateVisualEffects(scene, 1.0f / 60.0f);
  }
  const engine::Bitmap picture = Render();
  // Averages the red of a small block around the projected point, so that the result does not hang
  // on one edge pixel.
  const auto column = [&](float worldX) {
    const glm::vec3 s = camera->WorldToScreenPoint({worldX, 0.0f, 0.0f});
    return render_test::Mean(picture, int(s.x) - 1, int(s.y) - 1, int(s.x) + 1, int(s.y) + 1).r;
  };
  EXPECT_GT(column(-0.3f), 0.3f) << "just behind the object";
  EXPECT_GT(column(-1.5f), 0.05f) << "older points, fading";
  // The point at -0.3 was laid 3 steps before the end and the one at -1.5 was laid 15 steps
  // before, so their ages are 0.05 s and 0.25 s.
  EXPECT_LT(column(-1.5f), column(-0.3f)) << "the older, the fainter";
  EXPECT_LT(column(1.0f), 0.02f) << "nothing ahead of the object";

  for (int i = 0; i < 40; ++i) engine::UpdateVisualEffects(scene, 1.0f / 60.0f);
  EXPECT_EQ(LitPixels(Render()), 0) << "standing still, the trail fades away";
}

TEST_F(EffectsTest, BlendShapeWeightMovesThePixels) {
  engine::MeshData mesh = engine::primitives::Box({1.0f, 1.0f, 1.0f});
  engine::BlendShapeData up{"Up", {}, {}};
  // One offset per vertex, all equal, so the shape lifts the box as a whole without deforming it:
  // by 1.2 at weight 100 and 0.6 at weight 50.
  up.positionDeltas.assign(mesh.vertices.size(), {0.0f, 1.2f, 0.0f});
  mesh.blendShapes.push_back(up);
  engine::RegisterMesh("lifting box", mesh);
  engine::GameObject& o = Add("lifting box", {1, 1, 1, 1}, {0, 0, 0}, "Unlit");
  auto& weights = o.AddComponent<engine::anim::BlendShapes>(std::vector<std::string>{"Up"});

  // Rows count upwards, so this samples 22 pixels above the centre, a spot the box covers only
  // once lifted.
  const auto above = [&](const engine::Bitmap& b) { return At(b, kSize / 2, kSize / 2 + 22).r; };
  const engine::Bitmap rest = Render();
  EXPECT_LT(above(rest), 0.1f);
  weights.SetWeight(0, 100.0f);
  const engine::Bitmap lifted = Render();
  EXPECT_GT(above(lifted), 0.9f) << "at 100 the whole offset applies";
  EXPECT_LT(At(lifted, kSize / 2, kSize / 2 - 10).r, 0.1f) << "and the bottom moved away";
  weights.SetWeight(0, 50.0f);
  const engine::Bitmap half = Render();
  EXPECT_GT(DifferentPixels(half, lifted), 20);
  EXPECT_GT(DifferentPixels(half, rest), 20);
  weights.SetWeight(0, 0.0f);
  // Exact equality shows that offsets are applied to the rest shape each time and do not pile up
  // from one weight to the next.
  EXPECT_EQ(DifferentPixels(Render(), rest), 0);
}

// Draws the picture through a named full-screen shader with one material property.
class ShaderEffect : public engine::Cloneable<ShaderEffect>, public engine::ImageEffect {
 public:
  engine::Material material;
  bool draw = true;
  int calls = 0;
  void OnRenderImage(const engine::Camera&, engine::ImagePass& pass) override {
    // Counted before the draw test, so a call is recorded even when the effect leaves the picture
    // alone.
    ++calls;
    if (draw) pass.Blit(material);
  }
};

class ImageEffectTest : public render_test::RenderTest {
 protected:
  void SetUp() override {
    // Must come first: the cube below and AddEffect use the scene and camera that the base fixture
    // provides.
    RenderTest::SetUp();
    // Inverts the picture when _Mode is 1 and then scales each channel by _Keep; with another mode
    // it copies the colour unchanged. Alpha is always written as 1.
    engine::RegisterShaderSource("Test/Invert", {"", R"(#version 300 es
precision highp float;
in vec2 vUv;
uniform sampler2D _MainTex;
uniform vec4 _Keep;
uniform int _Mode;
out vec4 fragColor;
void main() {
  vec3 c = texture(_MainTex, vUv).rgb;
  fragColor = vec4(_Mode == 1 ? (vec3(1.0) - c) * _Keep.rgb : c, 1.0);
})"});
    Add("cube", {1, 0, 0, 1}, {0, 0, 0}, "Unlit");
  }
  // Starts as a plain inversion, since a _Keep of ones changes nothing. Each call adds another
  // component, so the order of calls is the order of the chain.
  ShaderEffect& AddEffect() {
    auto& effect = camera->gameObject().AddComponent<ShaderEffect>();
    effect.material.shader = "Test/Invert";
    effect.material.SetFloat("_Mode", 1.0f);
    effect.material.SetVector("_Keep", {1.0f, 1.0f, 1.0f, 1.0f});
    return effect;
  }
};

TEST_F(ImageEffectTest, InvertEffectChangesTheOutputAndReceivesItsMaterialsProperties) {
  const engine::Bitmap plain = Render();
  ShaderEffect& effect = AddEffect();
  const engine::Bitmap inverted = Render();
  EXPECT_EQ(effect.calls, 1);
  EXPECT_EQ(At(inverted, 2, 2), glm::vec4(1, 1, 1, 1)) << "black became white";
  const glm::vec4 cube = At(inverted, kSize / 2, kSize / 2);
  EXPECT_LT(cube.r, 0.05f) << "red became cyan";
  EXPECT_GT(cube.g, 0.95f);

  effect.material.SetVector("_Keep", {0.0f, 1.0f, 1.0f, 1.0f});
  // The black background inverts to white, and _Keep then removes its red, leaving cyan.
  EXPECT_EQ(At(Render(), 2, 2), glm::vec4(0, 1, 1, 1)) << "vector property reached the shader";
  effect.material.SetFloat("_Mode", 0.0f);
  EXPECT_EQ(DifferentPixels(Render(), plain), 0) << "the float reached an int uniform";
}

TEST_F(ImageEffectTest, EffectsChainInComponentOrderAndOneThatDrawsNothingPassesThePictureOn) {
  const engine::Bitmap plain = Render();
  AddEffect();
  AddEffect();
  // Inverting twice gives back each colour, so an exact match shows that both effects ran and that
  // the second read the first one's output.
  EXPECT_EQ(DifferentPixels(Render(), plain), 0) << "inverted twice";
  ShaderEffect& idle = AddEffect();
  idle.draw = false;
  ShaderEffect& last = AddEffect();
  EXPECT_EQ(At(Render(), 2, 2), glm::vec4(1, 1, 1, 1)) << "inverted three times: the idle one passed it on";
  EXPECT_EQ(idle.calls, 1);
  last.SetEnabled(false);
  EXPECT_EQ(DifferentPixels(Render(), plain), 0) << "a disabled effect does not run, the idle one ends the chain";
  // Still 1 from the render before, since the disabled effect was not called again.
  EXPECT_EQ(last.calls, 1);
}

}  // namespace
