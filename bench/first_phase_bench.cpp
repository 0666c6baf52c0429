// A first phase with 1,000 pickups, played headless by the built-in player at
// a fixed frame time: simulated seconds per wall-clock second and the p99
// frame cost.
//
// Run: build/bench/first_phase_bench [seconds]   (default 60 simulated seconds)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/pickup_grid.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/prefs/preference_store.h"
#include "engine/prefs/prefs.h"
#include "engine/runtime/runtime.h"
#include "game/bot/autoplay.h"
#include "game/core/game_data.h"
#include "game/level/level_scene_builder.h"

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::max(1.0, std::atof(argv[1])) : 60.0;
  engine::log::SetEcho(false);
  engine::prefs::Install(engine::PreferenceStore::InMemory());
  engine::random::Seed(1);
  auto data = game::LoadGameData(HOPSHOT_CONTENT_DIR);

  // The first level, its field widened and filled with a 1,000-pickup grid of the starting types.
  game::LevelDefinition level = data->content->levels.front();
  level.levelDurationInSecond = static_cast<int>(seconds) + 5;
  bench::FillWithPickupGrid(level, 1000);
  std::vector<engine::SceneDefinition> list = game::MakeBuildList(*data);
  list.resize(2);
  list[1] = {"Bench", [&](engine::Scene& scene) { game::BuildLevelScene(scene, level, *data); }};

  engine::Runtime runtime(std::move(list), 1.0f / 60.0f);
  game::Autoplay bot;
  runtime.SetInputSource(&bot);
  runtime.Start(1);

  const long long frames = static_cast<long long>(seconds * 60.0);
  std::vector<double> micros;
  micros.reserve(static_cast<std::size_t>(frames));
  const auto begin = std::chrono::steady_clock::now();
  for (long long i = 0; i < frames; ++i) {
    const auto start = std::chrono::steady_clock::now();
    runtime.Frame();
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  std::sort(micros.begin(), micros.end());
  std::printf("first_phase_bench: 1000 pickups, %.0f simulated seconds in %.2f s of wall time\n", seconds, wall);
  std::printf("  %.0f simulated seconds per wall-clock second, median %.0f us, p99 %.0f us per frame\n", seconds / wall,
              micros[micros.size() / 2],
              micros[static_cast<std::size_t>(0.99 * static_cast<double>(micros.size() - 1))]);
  return 0;
}
