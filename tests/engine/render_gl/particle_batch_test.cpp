// Particle systems that share a material draw in one batch, systems out of
// view draw nothing, and the renderer's statistics count each frame afresh.
// A batch must look exactly like its systems drawn one by one: every case
// draws the same clouds once sharing materials and once with a copy of the
// material each, which the renderer can never batch.
#include "render_fixture.h"

#include <vector>

#include "engine/render/particle_system.h"

namespace {

using render_test::DifferentPixels;

struct Look {
  const char* name;
  glm::vec4 colour;
  bool blended;
};

constexpr Look kGlow{"glow", {1.0f, 0.8f, 0.3f, 0.6f}, false};
constexpr Look kSpark{"spark", {0.3f, 0.6f, 1.0f, 0.7f}, false};
constexpr Look kSmoke{"smoke", {0.2f, 0.9f, 0.2f, 0.8f}, true};
constexpr Look kDust{"dust", {0.9f, 0.2f, 0.6f, 0.7f}, true};

struct Cloud {
  Look look;
  glm::vec3 position;
};

class ParticleBatchTest : public render_test::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    Render();  // awake, so that Play starts at once
  }

  // A still cloud: its particles stay where they were emitted, at full colour, until they are cleared.
  engine::ParticleSystem& Add(const Look& look, const std::string& materialName, glm::vec3 position) {
    if (!engine::FindMaterial(materialName)) {
      engine::Material m;
      m.shader = "Particle";
      m.color = look.colour;
      if (look.blended) m.SetFloat("_Blend", 1.0f);
      engine::RegisterMaterial(materialName, m);
    }
    engine::GameObject& o = scene.CreateObject("cloud" + std::to_string(scene.ObjectCount()));
    o.transform().SetPosition(position);
    auto& p = o.AddComponent<engine::ParticleSystem>();
    p.burstCount = 6;
    p.startSpeed = 0.0f;
    p.shapeRadius = 0.4f;
    p.startSize = 1.4f;
    p.startLifetime = 100.0f;
    p.endColor = p.startColor;
    p.material = materialName;
    p.Play();
    systems.push_back(&p);
    return p;
  }
  void Emit() { engine::UpdateVisualEffects(scene, 1.0f / 60.0f); }
  void RemoveAll() {
    for (engine::ParticleSystem* p : systems) scene.Destroy(p->gameObject());
    systems.clear();
    scene.FlushDestroyed();
  }

  std::vector<engine::ParticleSystem*> systems;
};

TEST_F(ParticleBatchTest, SharedMaterialsDrawInFewerCallsAndLookTheSame) {
  struct Case {
    const char* what;
    std::vector<Cloud> clouds;
    int draws;  // sharing materials
  };
  const std::vector<Case> cases = {
      {"eight glows", {}, 1},
      {"two added looks taking turns by distance",
       {{kGlow, {-0.3f, 0, 3}}, {kSpark, {0.3f, 0, 2}}, {kGlow, {-0.3f, 0, 1}}, {kSpark, {0.3f, 0, 0}}},
       2},
      {"glows before and behind a blended cloud", {{kGlow, {0, 0, 3}}, {kSmoke, {0, 0, 1.5f}}, {kGlow, {0, 0, 0}}}, 3},
      {"neighbouring blended clouds", {{kSmoke, {0, 0, 3}}, {kSmoke, {0.3f, 0, 2}}, {kGlow, {0, 0, 1}}}, 2},
      {"blended clouds with another between",
       {{kSmoke, {0, 0, 3}}, {kDust, {0.2f, 0, 2}}, {kSmoke, {-0.2f, 0, 1}}, {kGlow, {0, 0, 0}}},
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Cloud> clouds = c.clouds;
    if (clouds.empty())
      for (int i = 0; i < 8; ++i) clouds.push_back({kGlow, {-1.4f + 0.4f * static_cast<float>(i), 0.0f, i * 0.3f}});

    for (const Cloud& cloud : clouds) Add(cloud.look, cloud.look.name, cloud.position);
    Emit();
    const engine::Bitmap shared = Render();
    const engine::RenderStats batched = renderer_.Stats();
    RemoveAll();

    int copy = 0;
    for (const Cloud& cloud : clouds)
      Add(cloud.look, std::string(cloud.look.name) + std::to_string(copy++), cloud.position);
    Emit();
    const engine::Bitmap separate = Render();
    const engine::RenderStats oneByOne = renderer_.Stats();
    RemoveAll();

    EXPECT_EQ(batched.draws, c.draws);
    EXPECT_EQ(oneByOne.draws, static_cast<int>(clouds.size()));
    EXPECT_EQ(batched.triangles, oneByOne.triangles);
    EXPECT_EQ(DifferentPixels(shared, separate, 1), 0);
  }
}

TEST_F(ParticleBatchTest, SystemsOutOfViewAreSkipped) {
  // The camera stands at z = -5 looking along +z.
  Add(kGlow, "glow", {0.0f, 0.0f, -8.0f});    // behind it
  Add(kGlow, "glow", {30.0f, 0.0f, 2.0f});    // far to the side
  Add(kGlow, "glow", {0.0f, 0.0f, 2000.0f});  // beyond the far plane
  Emit();
  Render();
  EXPECT_EQ(renderer_.Stats().draws, 0);
  EXPECT_EQ(renderer_.Stats().triangles, 0);

  // Reaching into the view from outside its edge: the billboards' corners count.
  Add(kGlow, "glow", {3.1f, 0.0f, 0.0f});
  Emit();
  Render();
  EXPECT_EQ(renderer_.Stats().draws, 1);
  EXPECT_EQ(renderer_.Stats().triangles, 6 * 2);
}

TEST_F(ParticleBatchTest, ParticlesStayDrawnWhereTheyWereEmittedWhenTheEmitterMoves) {
  engine::ParticleSystem& cloud = Add(kGlow, "glow", {0.0f, 0.0f, 0.0f});
  Emit();
  cloud.transform().SetPosition({0.0f, 0.0f, -20.0f});  // behind the camera
  Emit();
  const engine::Bitmap after = Render();
  EXPECT_EQ(renderer_.Stats().draws, 1) << "the particles are still in view";
  const engine::Bitmap blank = [&] {
    RemoveAll();
    return Render();
  }();
  EXPECT_GT(DifferentPixels(after, blank, 8), 20) << "and they still show";

  // And the other way round: an emitter brought into view leaves its particles outside.
  engine::ParticleSystem& away = Add(kGlow, "glow", {0.0f, 0.0f, -20.0f});
  Emit();
  away.transform().SetPosition({0.0f, 0.0f, 0.0f});
  Emit();
  Render();
  EXPECT_EQ(renderer_.Stats().draws, 0);
}

TEST_F(ParticleBatchTest, StatisticsCountOneFrameAndStartOverEveryFrame) {
  Add(kGlow, "glow", {0.0f, 0.0f, 0.0f});
  Add(kSmoke, "smoke", {0.0f, 0.0f, 1.0f});
  Emit();
  Render();  // the first frame also makes the buffers and textures it needs
  Render();
  const engine::RenderStats first = renderer_.Stats();
  EXPECT_EQ(first.draws, 2);
  EXPECT_EQ(first.triangles, 2 * 6 * 2);
  EXPECT_GE(first.programBinds, 1);
  EXPECT_GE(first.blendChanges, 2) << "one blend function each";
  EXPECT_GE(first.bufferBinds, 1);
  EXPECT_EQ(first.StateChanges(), first.programBinds + first.textureBinds + first.blendChanges + first.bufferBinds);

  Render();
  const engine::RenderStats second = renderer_.Stats();
  EXPECT_EQ(second.draws, first.draws) << "counted afresh, not added to the frame before";
  EXPECT_EQ(second.triangles, first.triangles);
  EXPECT_EQ(second.StateChanges(), first.StateChanges());
  // Nothing drew between the two frames, so the whole frame before drew the scene alone.
  EXPECT_EQ(engine::LastFrameStats().draws, first.draws);
  EXPECT_EQ(engine::LastFrameStats().triangles, first.triangles);
}

}  // namespace
