// The black-hole level's frame against level 1's, both drawn offscreen at
// 540 x 960 (EGL on Mesa) in the same run: the lens costs one more camera pass
// (what lies beyond the black hole, with its own shadow map) and one
// full-screen pass. Rounds alternate between the two scenes so drift on the
// machine hits both alike.
//
// Run: build/test/bench/black_hole_bench [frames per round]   (default 40, five rounds)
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
#include "engine/render/camera.h"
#include "engine/render/gl/gl_context.h"
#include "engine/render/renderer.h"
#include "engine/render/ui/ui_renderer.h"
#include "engine/render/visual_effects.h"
#include "engine/runtime/runtime.h"
#include "game/art/art.h"
#include "game/core/game_data.h"
#include "game/fx/black_hole_camera.h"
#include "game/level/level_scene_builder.h"

namespace {

using Clock = std::chrono::steady_clock;

double Micros(Clock::time_point from) { return std::chrono::duration<double, std::micro>(Clock::now() - from).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 40;
  constexpr int kWidth = 540, kHeight = 960, kRounds = 5;
  engine::log::SetEcho(false);
  engine::prefs::Install(engine::PreferenceStore::InMemory());
  engine::random::Seed(1);
  engine::application::SetScreenSize(kWidth, kHeight);
  auto data = game::LoadGameData(HOPSHOT_CONTENT_DIR);
  game::RegisterArt(*data->content);
  int spaceScene = 0;
  for (std::size_t i = 0; i < data->content->levels.size(); ++i)
    if (data->content->levels[i].blackHole) spaceScene = static_cast<int>(i) + 1;
  if (!spaceScene) {
    std::fprintf(stderr, "black_hole_bench: no level with a black hole in the content\n");
    return 1;
  }
  std::string error;
  auto context = engine::CreateHeadlessContext(kWidth, kHeight, error);
  engine::Renderer renderer;
  engine::UiRenderer ui;
  if (!context || !renderer.Init(error) || !ui.Init(error)) {
    std::fprintf(stderr, "black_hole_bench: %s\n", error.c_str());
    return 1;
  }
  engine::Runtime runtime(game::MakeBuildList(*data), 1.0f / 60.0f);

  // One round: the scene loaded afresh, a frame to settle, then `frames` drawn frames. Without the lens the
  // background camera is off and the viewing camera draws everything again, as a level without a black hole.
  const auto round = [&](int buildIndex, std::vector<double>& times, std::size_t& cameras, bool lens = true) {
    runtime.Start(buildIndex);
    runtime.Frame();
    engine::Scene& scene = *runtime.ActiveScene();
    if (game::BlackHoleCamera* split = scene.FindComponent<game::BlackHoleCamera>(); split && !lens) {
      split->SetEnabled(false);
      split->BackgroundCamera()->SetEnabled(false);
      auto* own = split->gameObject().GetComponent<engine::Camera>();
      own->clearFlags = engine::ClearFlags::Skybox;
      own->farClipPlane = split->BackgroundCamera()->farClipPlane;
    }
    cameras = engine::Camera::AllEnabled(scene).size();
    for (int i = -1; i < frames; ++i) {
      runtime.Frame();
      engine::UpdateVisualEffects(scene, 1.0f / 60.0f);
      const auto start = Clock::now();
      context->BindTarget();
      renderer.RenderScene(scene, kWidth, kHeight);
      ui.Draw(scene, kWidth, kHeight);
      context->SwapBuffers();  // headless: waits until the frame is finished
      if (i >= 0) times.push_back(Micros(start));
    }
  };
  std::vector<double> plain, space, spaceNoLens;
  std::size_t plainCameras = 0, spaceCameras = 0, noLensCameras = 0;
  for (int r = 0; r < kRounds; ++r) {
    round(1, plain, plainCameras);
    round(spaceScene, space, spaceCameras);
    round(spaceScene, spaceNoLens, noLensCameras, false);
  }
  std::printf("black_hole_bench: %d x %d frames each at %dx%d on %s\n", kRounds, frames, kWidth, kHeight,
              context->Description().c_str());
  std::printf("  level 1 (%zu camera): median %.0f us\n", plainCameras, Median(plain));
  std::printf("  black-hole level, scene %d (%zu cameras, lens pass): median %.0f us\n", spaceScene, spaceCameras,
              Median(space));
  std::printf("  the same level without the lens (%zu camera): median %.0f us\n", noLensCameras, Median(spaceNoLens));
  std::printf("  black-hole level / level 1: %.2f; lens on / off: %.2f\n", Median(space) / Median(plain),
              Median(space) / Median(spaceNoLens));
  return 0;
}
