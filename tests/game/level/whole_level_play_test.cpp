// Every level file played whole, headless, through the input events only: the
// built-in player wins it, and a player who never steers loses it.
#include <gtest/gtest.h>

#include "engine/platform/analytics.h"
#include "game/bot/autoplay.h"
#include "game/core/game_manager.h"
#include "game/core/phase.h"
#include "game/core/prefs_keys.h"
#include "game/enemy/enemy_display.h"
#include "game/level/level_display.h"
#include "game/player/player.h"
#include "game/ui/canvas_manager.h"
#include "support/level_fixture.h"

namespace {

using engine::prefs::GetInt;
namespace keys = game::keys;

// Plays each level from its start to the end phase, once with the built-in bot as input source and
// once with a single tap on the start button and no steering. PlayTo steps frames until the game
// reports the wanted phase, and the tests then compare the analytics events, the saved level
// counter and the state of the enemies with the outcome. The test parameter is both the scene to
// start and the one-based number of its level definition.
class WholeLevelPlayTest : public testing_support::LevelFixture, public ::testing::WithParamInterface<int> {
 protected:
  // Runs until the phase is `phase`, at most `seconds` of game time; answers the seconds it took.
  double PlayTo(const std::string& phase, double seconds) {
    // Counts frames at 60 to the second, so 90 seconds allow 5400. Running out of time is not
    // reported, which is why the callers assert the phase afterwards.
    long long f = 0;
    for (; f < static_cast<long long>(seconds * 60.0) && game::CurrentPhase() != phase; ++f) Frames(1);
    return static_cast<double>(f) / 60.0;
  }
  std::vector<std::string> Events() const {
    std::vector<std::string> names;
    // Keeps the sending order, so a test can compare the whole sequence and notice an extra event
    // too.
    for (const auto& e : engine::analytics::SentThisRun()) names.push_back(e.event);
    return names;
  }
  const game::LevelDefinition& Definition() const {
    // The parameter starts at 1 and the vector at 0: scene 1 reads levels[0].
    return data->content->levels[static_cast<std::size_t>(GetParam() - 1)];
  }
};

TEST_P(WholeLevelPlayTest, TheBotWinsIt) {
  LoadGame();
  game::Autoplay bot;
  // The runtime gets the bot's address, so the bot has to live as long as frames are run with it.
  // Set before the scene starts, it also has to press the start button, as this test never taps
  // it.
  runtime->SetInputSource(&bot);
  StartLevelScene(GetParam());
  SCOPED_TRACE(Definition().name);
  // Compared as a difference, so the test does not depend on the counter's starting value.
  const int savedBefore = GetInt(keys::kLevel);
  // The first phase takes at most the level's duration; the other 60 seconds are for the delay and
  // the fight.
  PlayTo("end", Definition().levelDurationInSecond + 60.0);

  ASSERT_EQ(game::CurrentPhase(), "end") << "the level never ended; killed "
                                         << game::LevelDisplay::instance->KilledCount() << " of "
                                         << game::LevelDisplay::instance->EnemyCount();
  EXPECT_EQ(Events(), (std::vector<std::string>{"level_started", "level_completed"}));
  EXPECT_EQ(GetInt(keys::kLevel), savedBefore + 1) << "the win advanced the saved counter";
  EXPECT_TRUE(game::CanvasManager::instance->endGamePanel->ActiveInHierarchy());
  EXPECT_TRUE(game::CanvasManager::instance->IsLevelCompleted());
  const game::LevelDisplay& level = *game::LevelDisplay::instance;
  EXPECT_EQ(level.KilledCount(), level.EnemyCount()) << "each enemy counted once";
}

TEST_P(WholeLevelPlayTest, APlayerWhoNeverSteersEntersEmptyHandedAndLoses) {
  StartLevelScene(GetParam());
  SCOPED_TRACE(Definition().name);
  Frames(1);
  Tap("StartButton");
  const int savedBefore = GetInt(keys::kLevel);
  // Five seconds beyond the countdown cover the delay before the second phase; a 30-second level
  // gets 35.
  PlayTo("second", Definition().levelDurationInSecond + 5.0);
  ASSERT_EQ(game::CurrentPhase(), "second");
  // Without bullets the enemies rush: the hero is reached as soon as the set-up lets it count, not after a walk.
  const double fight = PlayTo("end", 30.0);
  ASSERT_EQ(game::CurrentPhase(), "end");
  EXPECT_LT(fight, 5.0) << "the enemies walked instead of rushing";
  EXPECT_EQ(Events(), (std::vector<std::string>{"level_started", "level_failed"}));
  EXPECT_EQ(GetInt(keys::kLevel), savedBefore) << "a lost level keeps the counter";
  EXPECT_FALSE(game::CanvasManager::instance->IsLevelCompleted());
  // Empty hands are the condition for the rush timed above; a bullet picked up by chance would
  // make that check meaningless.
  EXPECT_TRUE(game::GameManager::instance->player->pickedUpBulletTypes.empty());
  EXPECT_EQ(game::LevelDisplay::instance->KilledCount(), 0);
  EXPECT_TRUE(engine::log::Contains("PLAYER TOUCH ENEMY"));
  for (const auto& enemy : game::LevelDisplay::instance->Enemies())
    if (enemy && enemy->agent) {
      EXPECT_EQ(enemy->agent->speed, 0.0f) << "halted where it stood once the hero was reached";
    }
}

// Both tests run for each of the six values, and the generator names them by scene, such as Scene3
// for the value 3.
INSTANTIATE_TEST_SUITE_P(EveryLevel, WholeLevelPlayTest, ::testing::Values(1, 2, 3, 4, 5, 6),
                         [](const auto& info) { return "Scene" + std::to_string(info.param); });

}  // namespace
