// Heap allocations per frame of a standard level played headless by the built-in player: the first phase and
// the second, each after a warm-up, split into the player's own work (its input polling, which may allocate)
// and everything else (which should not).
//
// Run: build/test/bench/frame_alloc_bench [level build index] [pickups]   (default: the first level, its own pickups)
// With a pickup count, the level's field is widened and filled with a grid of that many starting pickups.
// To see where an allocation is made: HOPSHOT_ALLOC_BREAK=1 gdb --args <the command>, then
// `break bench::OnCountedAlloc` and `run` (it stops at every allocation of a measured frame).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_set>
#include <vector>

#include "bench/alloc_counter.h"
#include "bench/frame_probe.h"
#include "bench/pickup_grid.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/prefs/preference_store.h"
#include "engine/prefs/prefs.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene.h"
#include "game/bot/autoplay.h"
#include "game/core/game_data.h"
#include "game/core/phase.h"
#include "game/level/level_scene_builder.h"

namespace {

constexpr int kWarmUpFrames = 120;
constexpr int kMeasuredFrames = 600;
constexpr long long kGiveUpFrames = 60LL * 60 * 5;

struct PhaseFigures {
  std::vector<long long> rest, bot;
  std::vector<long long> steadyRest;  // frames in which the scene gained no object or component
};

long long Median(std::vector<long long> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}
long long Max(const std::vector<long long>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }
long long Sum(const std::vector<long long>& v) {
  long long s = 0;
  for (long long x : v) s += x;
  return s;
}

void Print(const char* phase, const PhaseFigures& f) {
  std::printf("  %-6s %4zu frames | rest: median %lld, max %lld, total %lld | bot: median %lld, max %lld, total %lld\n",
              phase, f.rest.size(), Median(f.rest), Max(f.rest), Sum(f.rest), Median(f.bot), Max(f.bot), Sum(f.bot));
  std::printf("         %4zu steady frames | rest: median %lld, max %lld, total %lld\n", f.steadyRest.size(),
              Median(f.steadyRest), Max(f.steadyRest), Sum(f.steadyRest));
  for (std::size_t i = 0; i < f.rest.size(); ++i)
    if (f.rest[i] > 0) {
      std::printf("         first allocating frame: %zu frames into the measurement (%lld allocations)\n", i,
                  f.rest[i]);
      break;
    }
}

}  // namespace

int main(int argc, char** argv) {
  const int buildIndex = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
  const int pickups = argc > 2 ? std::max(0, std::atoi(argv[2])) : -1;
  engine::log::SetEcho(false);
  engine::prefs::Install(engine::PreferenceStore::InMemory());
  engine::random::Seed(1);
  auto data = game::LoadGameData(HOPSHOT_CONTENT_DIR);
  std::vector<engine::SceneDefinition> list = game::MakeBuildList(*data);
  if (buildIndex >= static_cast<int>(list.size())) {
    std::fprintf(stderr, "frame_alloc_bench: no level scene at build index %d (the content has %zu)\n", buildIndex,
                 list.size() - 1);
    return 1;
  }
  game::LevelDefinition level = data->content->levels[static_cast<std::size_t>(buildIndex - 1)];
  if (pickups >= 0) {
    bench::FillWithPickupGrid(level, pickups);
    list[static_cast<std::size_t>(buildIndex)].build = [&](engine::Scene& scene) {
      game::BuildLevelScene(scene, level, *data);
    };
  }

  engine::Runtime runtime(std::move(list), 1.0f / 60.0f);
  bench::CountedBot bot;
  runtime.SetInputSource(&bot);
  runtime.Start(buildIndex);

  long long frame = 0;
  const bool breakOnAlloc = std::getenv("HOPSHOT_ALLOC_BREAK") != nullptr;
  auto measure = [&](const char* phase, PhaseFigures& out) {
    while (game::CurrentPhase() != phase && frame < kGiveUpFrames) {
      runtime.Frame();
      ++frame;
    }
    for (int i = 0; i < kWarmUpFrames && game::CurrentPhase() == phase; ++i, ++frame) runtime.Frame();
    std::unordered_set<const void*> before, after;
    for (int i = 0; i < kMeasuredFrames && game::CurrentPhase() == phase; ++i, ++frame) {
      bench::CollectSceneParts(runtime, before);
      bot.allocs = 0;
      bench::ResetAllocCount();
      runtime.Frame();
      const long long all = bench::AllocCount();
      bench::StopAllocBreak();
      out.bot.push_back(bot.allocs);
      out.rest.push_back(all - bot.allocs);
      bench::CollectSceneParts(runtime, after);
      const bool steady = std::all_of(after.begin(), after.end(), [&](const void* p) { return before.contains(p); });
      if (steady) out.steadyRest.push_back(all - bot.allocs);
      // Under the debugger, each frame's stops are followed by this line, to tell which frame they belong to.
      if (breakOnAlloc)
        std::fprintf(stderr, "frame_alloc_bench: %s frame %d, %s, %lld allocations\n", phase, i,
                     steady ? "steady" : "built", all - bot.allocs);
    }
  };
  PhaseFigures first, second;
  std::fprintf(stderr, "frame_alloc_bench: first phase\n");
  measure("first", first);
  std::fprintf(stderr, "frame_alloc_bench: second phase\n");
  measure("second", second);
  std::printf("frame_alloc_bench: level %d (%s), %s pickups, %d warm-up frames, then up to %d measured per phase\n",
              buildIndex, level.name.c_str(), pickups >= 0 ? std::to_string(pickups).c_str() : "its own", kWarmUpFrames,
              kMeasuredFrames);
  Print("first", first);
  Print("second", second);
  return 0;
}
