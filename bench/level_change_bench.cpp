// Level after level at a fixed frame time, the built-in player claiming every
// reward, drawn offscreen (EGL on Mesa) at 540 x 960 on the frames that
// matter: how long a scene change takes from the claim's load to the next
// level's first drawn frame (the frame that unloads and builds, plus the
// first frame of the new scene with its drawing), and the process's memory
// after the first level, once every level scene was shown, and after the last.
//
// Run: build/bench/level_change_bench [levels]   (default 50)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/display.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/prefs/preference_store.h"
#include "engine/prefs/prefs.h"
#include "engine/runtime/runtime.h"
#include "game/art/art.h"
#include "game/bot/autoplay.h"
#include "game/core/game_data.h"
#include "game/level/level_scene_builder.h"

namespace {

using Clock = std::chrono::steady_clock;

double Millis(Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); }

// Resident memory of this process, in MiB.
double ResidentMiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0.0;
}

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

}  // namespace

int main(int argc, char** argv) {
  const int levels = argc > 1 ? std::max(2, std::atoi(argv[1])) : 50;
  constexpr int kWidth = 540, kHeight = 960;
  engine::log::SetEcho(false);
  engine::prefs::Install(engine::PreferenceStore::InMemory());
  engine::random::Seed(1);
  engine::application::SetScreenSize(kWidth, kHeight);
  auto data = game::LoadGameData(HOPSHOT_CONTENT_DIR);
  game::RegisterArt(*data->content);
  std::string error;
  auto display = app::Display::OpenHeadless(kWidth, kHeight, error);
  if (!display) {
    std::fprintf(stderr, "level_change_bench: %s\n", error.c_str());
    return 1;
  }

  engine::Runtime runtime(game::MakeBuildList(*data), 1.0f / 60.0f);
  game::Autoplay bot;
  runtime.SetInputSource(&bot);
  bool draw = true;
  runtime.SetDrawHook([&](engine::Scene& scene, float dt) { display->Frame(scene, dt, draw, false); });
  runtime.Start(0);
  runtime.Frame();  // the boot scene picks the first level

  std::vector<double> changes;
  std::vector<int> seen;  // build indices visited
  double afterFirst = 0.0, afterRound = 0.0;
  const long long limit = static_cast<long long>(levels) * 180 * 60;  // three minutes of game time a level at most
  for (long long frame = 0; frame < limit && static_cast<int>(changes.size()) < levels; ++frame) {
    const engine::Scene* before = runtime.ActiveScene();
    draw = false;
    const auto start = Clock::now();
    runtime.Frame();
    if (runtime.ActiveScene() == before) continue;
    draw = true;  // the new level's first frame, drawn
    runtime.Frame();
    changes.push_back(Millis(start));
    if (changes.size() == 1) afterFirst = ResidentMiB();
    const int index = runtime.Scenes().ActiveBuildIndex();
    if (std::find(seen.begin(), seen.end(), index) == seen.end()) {
      seen.push_back(index);
      afterRound = ResidentMiB();  // every level scene drawn once: its meshes and pictures are on the GPU
    }
  }
  const double afterLast = ResidentMiB();
  if (changes.size() < 2) {
    std::fprintf(stderr, "level_change_bench: only %zu level changes happened\n", changes.size());
    return 1;
  }
  std::printf("level_change_bench: %zu level changes, drawn offscreen at %d x %d\n", changes.size(), kWidth, kHeight);
  std::printf("  claim's load to the next level's first drawn frame: median %.1f ms, p99 %.1f ms, max %.1f ms\n",
              Percentile(changes, 0.5), Percentile(changes, 0.99), Percentile(changes, 1.0));
  std::printf(
      "  resident memory: %.1f MiB after the first change, %.1f MiB once each of the %zu level scenes was "
      "shown, %.1f MiB after the last (%+.1f MiB since every scene was shown)\n",
      afterFirst, afterRound, seen.size(), afterLast, afterLast - afterRound);
  return 0;
}
