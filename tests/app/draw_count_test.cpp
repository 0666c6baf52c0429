// The draw calls of a level do not grow with its pickups: each camera draws
// every pickup's ground glow in one batch and skips the glows out of view,
// and the pickups' meshes are instanced. Drawn offscreen as the executable
// draws it, counted by the renderer's statistics.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "bench/pickup_grid.h"
#include "engine/core/application.h"
#include "engine/render/gl/gl_context.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_lists.h"
#include "engine/render/renderer.h"
#include "engine/render/visual_effects.h"
#include "game/art/art.h"
#include "support/level_fixture.h"

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

class DrawCountTest : public testing_support::LevelFixture {
 protected:
  void SetUp() override {
    LevelFixture::SetUp();
    engine::application::SetScreenSize(kWidth, kHeight);
    std::string error;
    context = engine::CreateHeadlessContext(kWidth, kHeight, error);
    ASSERT_TRUE(context) << error;
    ASSERT_TRUE(renderer.Init(error)) << error;
    data = game::LoadGameData(HOPSHOT_CONTENT_DIR);
    game::RegisterArt(*data->content);
  }
  void TearDown() override {
    runtime.reset();
    LevelFixture::TearDown();
  }

  // The first level on a 60 x 90 field with `count` pickups spread evenly over a 40 x 25 grid, after a second
  // and a half, when every glow has particles in the air.
  engine::RenderStats Drawn(int count) {
    runtime.reset();
    level = data->content->levels.front();
    bench::FillWithPickupGrid(level, count);
    std::vector<engine::SceneDefinition> list = game::MakeBuildList(*data);
    list.resize(2);
    list[1] = {"Field", [this](engine::Scene& scene) { game::BuildLevelScene(scene, level, *data); }};
    engine::random::Seed(1);
    runtime = std::make_unique<engine::Runtime>(std::move(list), kFrame);
    runtime->SetInputSource(&input);
    bool draw = false;
    runtime->SetDrawHook([&](engine::Scene& scene, float dt) {
      engine::UpdateVisualEffects(scene, dt);
      if (!draw) return;
      context->BindTarget();
      renderer.RenderScene(scene, kWidth, kHeight);
    });
    runtime->Start(1);
    Frames(88);
    draw = true;
    Frames(2);  // the first frame drawn also makes buffers and textures
    runtime->SetDrawHook(nullptr);
    return renderer.Stats();
  }

  int GlowingSystems() const {
    int n = 0;
    if (const engine::RenderLists* lists = engine::FindRenderLists(*runtime->ActiveScene()))
      for (const engine::ParticleSystem* p : lists->particleSystems.Items()) n += !p->Particles().empty();
    return n;
  }

  std::unique_ptr<engine::GlContext> context;
  engine::Renderer renderer;
  game::LevelDefinition level;
};

TEST_F(DrawCountTest, AThousandPickupsTakeWithinAFewDrawsOfFortyFive) {
  const engine::RenderStats few = Drawn(45);
  ASSERT_GE(GlowingSystems(), 40) << "the glows must be showing for the count to mean anything";
  const engine::RenderStats many = Drawn(1000);
  ASSERT_GE(GlowingSystems(), 900);
  EXPECT_GT(few.draws, 0);
  EXPECT_LE(std::abs(many.draws - few.draws), 3)
      << few.draws << " draws with 45 pickups, " << many.draws << " with 1,000";
  EXPECT_LE(std::abs(many.StateChanges() - few.StateChanges()), 12);
  EXPECT_GT(many.triangles, few.triangles) << "the pickups themselves are all drawn";
}

}  // namespace
