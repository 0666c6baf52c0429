// Every level file, its first phase played headless by the built-in player through the input events only.
#include <gtest/gtest.h>

#include "game/bot/autoplay.h"
#include "game/core/game_manager.h"
#include "game/core/phase.h"
#include "game/core/prefs_keys.h"
#include "game/level/level_display.h"
#include "game/player/player.h"
#include "support/level_fixture.h"

namespace {

// The parameter is the build index of a level scene, which counts from 1; the level's entry in the
// content list is one lower.
class FirstPhasePlayTest : public testing_support::LevelFixture, public ::testing::WithParamInterface<int> {};

TEST_P(FirstPhasePlayTest, TheBotCollectsGrowsAndTheCountdownHandsOver) {
  LoadGame();
  game::Autoplay bot;
  runtime->SetInputSource(&bot);
  const int buildIndex = GetParam();
  StartLevelScene(buildIndex);
  const game::LevelDisplay& level = *game::LevelDisplay::instance;
  const int duration = level.levelDurationInSecond;

  // Start, play the whole countdown, and a little more for the last tick.
  long long frames = 0;
  // Stopping at "second" as well means that a missed hand-over fails at the phase check below and
  // does not run to the limit. The limit is ten seconds past the countdown: a level of 30 seconds
  // gets 2400 frames.
  while (game::CurrentPhase() != "handover" && game::CurrentPhase() != "second" && frames < (duration + 10) * 60) {
    Frames(1);
    ++frames;
  }
  SCOPED_TRACE(data->content->levels[static_cast<std::size_t>(buildIndex - 1)].name);
  EXPECT_EQ(game::CurrentPhase(), "handover") << "the first phase ended";
  const game::Player& hero = *game::GameManager::instance->player;
  EXPECT_FLOAT_EQ(hero.moveSpeed, 0.0f) << "the hand-over stopped the hero";
  // The division drops the remainder, so with 9 pickups the half is 4 and at least 5 must be
  // collected.
  EXPECT_GT(level.CollectedCount(), level.PickableCount() / 2)
      << "collected " << level.CollectedCount() << " of " << level.PickableCount();
  EXPECT_GE(hero.currentUpgradeIndex, 1) << "grew at least once";
  EXPECT_GT(engine::prefs::GetFloat(game::keys::kCurrentScore), 0.0f);
  EXPECT_GT(engine::prefs::GetFloat(game::keys::kMaxScore), 0.0f);
  EXPECT_GT(engine::prefs::GetFloat(game::keys::kMaxScoreSlider), 0.0f);
  // Only a tenth of a second more than the hand-over takes, so a switch that comes late fails.
  Seconds(2.7);
  EXPECT_TRUE(level.IsInSecondPhase()) << "the second phase follows 2.6 s after the hand-over";
}

// Runs the test once for each level scene, under names such as Scene3.
INSTANTIATE_TEST_SUITE_P(EveryLevel, FirstPhasePlayTest, ::testing::Values(1, 2, 3, 4, 5, 6),
                         [](const auto& info) { return "Scene" + std::to_string(info.param); });

}  // namespace
