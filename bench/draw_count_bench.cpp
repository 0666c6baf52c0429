// Draw calls, triangles and GL state changes per frame of the first level's
// first phase as its pickup count grows (45, 300, 1,000 on the same widened
// field), drawn offscreen at 540 x 960 as the game draws it. Counts, not
// times: the figures do not depend on the machine's load.
//
// Run: build/bench/draw_count_bench [frames]   (default 90 frames settle each field before it is counted)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/pickup_grid.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/prefs/preference_store.h"
#include "engine/prefs/prefs.h"
#include "engine/render/gl/gl_context.h"
#include "engine/render/renderer.h"
#include "engine/render/ui/ui_renderer.h"
#include "engine/render/visual_effects.h"
#include "engine/runtime/runtime.h"
#include "game/art/art.h"
#include "game/core/game_data.h"
#include "game/level/level_scene_builder.h"

namespace {

// The first level on a 60 x 90 field, `count` pickups spread evenly over first_phase_bench's 40 x 25 grid.
game::LevelDefinition Field(const game::GameData& data, int count) {
  game::LevelDefinition level = data.content->levels.front();
  bench::FillWithPickupGrid(level, count);
  return level;
}

void Print(const char* what, const engine::RenderStats& s) {
  std::printf(
      "    %-22s draws %5d, triangles %8lld, state changes %5d (programs %d, textures %d, blend %d, buffers %d)\n",
      what, s.draws, static_cast<long long>(s.triangles), s.StateChanges(), s.programBinds, s.textureBinds,
      s.blendChanges, s.bufferBinds);
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(2, std::atoi(argv[1])) : 90;
  constexpr int kWidth = 540, kHeight = 960;
  engine::log::SetEcho(false);
  engine::prefs::Install(engine::PreferenceStore::InMemory());
  engine::application::SetScreenSize(kWidth, kHeight);
  auto data = game::LoadGameData(HOPSHOT_CONTENT_DIR);
  game::RegisterArt(*data->content);
  std::string error;
  auto context = engine::CreateHeadlessContext(kWidth, kHeight, error);
  engine::Renderer renderer;
  engine::UiRenderer ui;
  if (!context || !renderer.Init(error) || !ui.Init(error)) {
    std::fprintf(stderr, "draw_count_bench: %s\n", error.c_str());
    return 1;
  }
  std::printf("draw_count_bench: first level, widened field, at %dx%d, after %d frames\n", kWidth, kHeight, frames);
  for (int count : {45, 300, 1000}) {
    engine::random::Seed(1);
    const game::LevelDefinition level = Field(*data, count);
    std::vector<engine::SceneDefinition> list = game::MakeBuildList(*data);
    list.resize(2);
    list[1] = {"Bench", [&](engine::Scene& scene) { game::BuildLevelScene(scene, level, *data); }};
    engine::Runtime runtime(std::move(list), 1.0f / 60.0f);
    runtime.Start(1);
    engine::RenderStats scene, frame;
    for (int i = 0; i < frames; ++i) {
      runtime.Frame();
      engine::Scene& active = *runtime.ActiveScene();
      engine::UpdateVisualEffects(active, 1.0f / 60.0f);
      context->BindTarget();
      renderer.RenderScene(active, kWidth, kHeight);
      frame = engine::LastFrameStats();  // the frame before, with its interface
      scene = renderer.Stats();
      ui.Draw(active, kWidth, kHeight);
      context->SwapBuffers();
    }
    std::printf("  %d pickups\n", count);
    Print("scene", scene);
    Print("scene and interface", frame);
  }
  return 0;
}
