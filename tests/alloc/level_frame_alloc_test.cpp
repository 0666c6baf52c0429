// A standard level played by the built-in player: once warm, a steady frame of either phase allocates nothing
// outside the player's own input work. A frame in which the scene gains an object or a component (the magazine
// line growing by a slot, an enemy becoming a ragdoll) is not steady and is left out; a collected pickup is
// steady, its routines and tweens come from pools.
#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "bench/alloc_counter.h"
#include "bench/frame_probe.h"
#include "game/bot/autoplay.h"
#include "game/core/phase.h"
#include "support/level_fixture.h"

namespace {

struct PhaseRun {
  int steady = 0;      // frames measured
  int built = 0;       // frames left out: the scene gained something
  int allocating = 0;  // steady frames that allocated
  std::string first;   // where the first of those was
};

class LevelFrameAllocTest : public testing_support::LevelFixture {
 protected:
  static constexpr int kWarmUpFrames = 120;
  static constexpr int kMeasuredFrames = 600;

  void SetUp() override {
    LevelFixture::SetUp();
    LoadGame();
    runtime->SetInputSource(&bot);
    StartLevelScene(1);
  }

  PhaseRun Play(const std::string& phase) {
    for (int i = 0; i < 60 * 120 && game::CurrentPhase() != phase; ++i) Frames(1);
    EXPECT_EQ(game::CurrentPhase(), phase) << "the built-in player never reached the " << phase << " phase";
    for (int i = 0; i < kWarmUpFrames && game::CurrentPhase() == phase; ++i) Frames(1);
    PhaseRun run;
    std::unordered_set<const void*> before, after;
    before.reserve(8192);
    after.reserve(8192);
    for (int i = 0; i < kMeasuredFrames && game::CurrentPhase() == phase; ++i) {
      bench::CollectSceneParts(*runtime, before);
      bot.allocs = 0;
      bench::ResetAllocCount();
      Frames(1);
      const long long made = bench::AllocCount() - bot.allocs;
      bench::StopAllocBreak();
      bench::CollectSceneParts(*runtime, after);
      bool built = false;
      for (const void* p : after) built = built || !before.contains(p);
      if (built) {
        ++run.built;
        continue;
      }
      ++run.steady;
      if (made > 0 && run.allocating++ == 0)
        run.first = std::to_string(made) + " allocations in measured frame " + std::to_string(i);
    }
    return run;
  }

  bench::CountedBot bot;  // it may allocate
};

TEST_F(LevelFrameAllocTest, SteadyFirstPhaseFramesAllocateNothing) {
  const PhaseRun run = Play("first");
  EXPECT_GT(run.steady, kMeasuredFrames / 2) << run.built << " frames built something";
  EXPECT_EQ(run.allocating, 0) << "of " << run.steady << " steady frames; the first: " << run.first;
}

TEST_F(LevelFrameAllocTest, SteadySecondPhaseFramesAllocateNothing) {
  Play("first");
  const PhaseRun run = Play("second");
  EXPECT_GT(run.steady, 100) << run.built << " frames built something";
  EXPECT_EQ(run.allocating, 0) << "of " << run.steady << " steady frames; the first: " << run.first;
}

}  // namespace
