// Drawing the first level at 540 x 960 offscreen (EGL on Mesa), side by side in
// the same run with a frame that only clears the screen, and the cold start to
// the first drawn frame.
//
// Run: build/bench/render_bench [frames]   (default 120 of each, interleaved)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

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

using Clock = std::chrono::steady_clock;

double Micros(Clock::time_point from) { return std::chrono::duration<double, std::micro>(Clock::now() - from).count(); }

// Takes its own copy to sort, so the caller keeps its sample order. For an even count it returns
// the upper of the two middle values: 120 samples give index 60, the 61st smallest. The list must
// not be empty.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  // Text that is not a number reads as 0 and is raised to 10, so both medians have samples.
  const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 120;
  constexpr int kWidth = 540, kHeight = 960;
  // Cold start counts from here, inside main, so process loading before it is left out.
  const auto coldStart = Clock::now();
  engine::log::SetEcho(false);
  engine::prefs::Install(engine::PreferenceStore::InMemory());
  engine::random::Seed(1);
  engine::application::SetScreenSize(kWidth, kHeight);
  auto data = game::LoadGameData(HOPSHOT_CONTENT_DIR);
  game::RegisterArt(*data->content);
  std::string error;
  auto context = engine::CreateHeadlessContext(kWidth, kHeight, error);
  if (!context) {
    std::fprintf(stderr, "render_bench: %s\n", error.c_str());
    return 1;
  }
  // Declared after the context so that both are destroyed before it; their GL work needs it alive.
  engine::Renderer renderer;
  engine::UiRenderer ui;
  if (!renderer.Init(error) || !ui.Init(error)) {
    std::fprintf(stderr, "render_bench: %s\n", error.c_str());
    return 1;
  }
  engine::Runtime runtime(game::MakeBuildList(*data), 1.0f / 60.0f);
  runtime.Start(1);
  runtime.Frame();
  // Taken once and used by every draw below, so the run relies on this level staying the active
  // scene.
  engine::Scene& scene = *runtime.ActiveScene();
  const auto draw = [&] {
    context->BindTarget();
    ui.Prepare(scene);
    renderer.RenderScene(scene, kWidth, kHeight);
    ui.Draw(scene, kWidth, kHeight);
    context->SwapBuffers();  // headless: waits until the frame is finished
  };
  // Drawn outside the loop so that first-use costs count towards the cold start and not the level
  // samples.
  draw();
  const double cold = Micros(coldStart);

  std::vector<double> level, clear;
  for (int i = 0; i < frames; ++i) {
    // The game step and the effects run before the clock starts, so the level sample holds drawing
    // alone.
    runtime.Frame();
    engine::UpdateVisualEffects(scene, 1.0f / 60.0f);
    auto start = Clock::now();
    draw();
    level.push_back(Micros(start));
    start = Clock::now();
    // Same target bind and swap as a level frame, so the two samples differ only in what is drawn
    // between them.
    context->BindTarget();
    renderer.ClearOnly(kWidth, kHeight);
    context->SwapBuffers();
    clear.push_back(Micros(start));
  }
  std::printf("render_bench: level 1 at %dx%d on %s\n", kWidth, kHeight, context->Description().c_str());
  // The ratio divides the two medians; it is not a median of per-pair ratios.
  std::printf("  level frame median %.0f us, clear-only frame median %.0f us, ratio %.1f\n", Median(level),
              Median(clear), Median(level) / Median(clear));
  std::printf("  cold start to the first drawn frame %.0f ms\n", cold / 1000.0);
  const engine::RenderStats& stats = renderer.Stats();
  std::printf("  per level frame: %d draws, %lld triangles, %d state changes (scene; the interface not counted)\n",
              stats.draws, static_cast<long long>(stats.triangles), stats.StateChanges());
  return 0;
}
