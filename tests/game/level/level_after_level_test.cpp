// Level after level, as a player meets it: the built-in player plays five
// levels in a row, the store keeps what the pages showed, a restart continues
// where the player was, and a reward is paid exactly once however the claim
// button is pressed and whenever the game closes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/analytics.h"
#include "game/bot/autoplay.h"
#include "game/core/game_manager.h"
#include "game/core/phase.h"
#include "game/core/prefs_keys.h"
#include "game/level/level_display.h"
#include "game/ui/canvas_manager.h"
#include "support/level_fixture.h"

namespace {

using engine::prefs::GetInt;
namespace keys = game::keys;

class LevelAfterLevelTest : public testing_support::LevelFixture {
 protected:
  // Frame by frame until the phase is `phase`, at most `seconds`; false when it never came.
  bool PlayTo(const std::string& phase, double seconds) {
    for (long long f = 0; f < static_cast<long long>(seconds * 60.0); ++f) {
      if (game::CurrentPhase() == phase) return true;
      Frames(1);
    }
    return game::CurrentPhase() == phase;
  }
  int Count(const std::string& event) const {
    int n = 0;
    for (const auto& e : engine::analytics::SentThisRun()) n += e.event == event;
    return n;
  }
  // Plays the current level with the bot up to its level-end panel, then hands the finger back to the test.
  void BotPlaysToTheEnd() {
    runtime->SetInputSource(&bot);
    ASSERT_TRUE(PlayTo("end", 120.0)) << "the level never ended";
    runtime->SetInputSource(&input);
  }
  // Opens the second page of a completed level, so that the claim button shows.
  void ToTheClaimPage() {
    if (Find("ContinueButton") && game::CanvasManager::instance->IsLevelCompleted()) {
      Seconds(1.5);  // the first page grows in
      Tap("ContinueButton");
    }
    Seconds(0.5);
  }
  int Reward() const { return std::stoi(game::CanvasManager::instance->coinText->text); }
  // The game closes and starts again on the same save.
  void Restart() {
    runtime.reset();
    LoadGame();
    Boot();
    Frames(2);
  }

  game::Autoplay bot;
};

TEST_F(LevelAfterLevelTest, FiveLevelsInARowKeepWhatThePagesShowed) {
  LoadGame();
  runtime->SetInputSource(&bot);
  Boot();
  int completed = 0, ends = 0;
  while (ends < 5) {
    ASSERT_TRUE(PlayTo("start", 10.0));
    EXPECT_EQ(game::CanvasManager::instance->levelText->text, std::to_string(GetInt(keys::kLevel) + 1))
        << "the label shows the saved level";
    ASSERT_TRUE(PlayTo("end", 120.0)) << "level end " << ends + 1 << " never came";
    ++ends;
    completed += game::CanvasManager::instance->IsLevelCompleted() ? 1 : 0;
    if (ends == 1) {
      EXPECT_EQ(completed, 1) << "the bot wins the first level";
    }
    // What the store holds at the level end plus the reward the page showed (purchases come later, on the
    // start screen).
    const int owed = GetInt(keys::kMoney) + Reward();
    ASSERT_TRUE(PlayTo("start", 10.0)) << "the claim moved on to a level scene";
    EXPECT_EQ(GetInt(keys::kMoney), owed) << "the store holds the reward the page showed";
  }
  EXPECT_EQ(GetInt(keys::kLevel), completed);
  EXPECT_EQ(Count("level_completed") + Count("level_failed"), 5);
  EXPECT_EQ(GetInt(keys::kPendingReward), 0) << "nothing is owed once claimed";
}

TEST_F(LevelAfterLevelTest, ARestartContinuesFromTheSavedLevel) {
  LoadGame();
  Boot();
  BotPlaysToTheEnd();
  ToTheClaimPage();
  Tap("ClaimButton");
  ASSERT_TRUE(PlayTo("start", 5.0));
  const int saved = GetInt(keys::kLevel);
  const int scene = ActiveScene();
  const int money = GetInt(keys::kMoney);
  Restart();
  EXPECT_EQ(ActiveScene(), scene) << "the boot scene picks the level the player was on";
  EXPECT_EQ(game::CanvasManager::instance->levelText->text, std::to_string(saved + 1));
  EXPECT_EQ(GetInt(keys::kMoney), money);
  EXPECT_EQ(game::GameManager::instance->money, money);
}

TEST_F(LevelAfterLevelTest, PressingClaimAgainAndAgainPaysOnceAndLoadsOnce) {
  LoadGame();
  Boot();
  BotPlaysToTheEnd();
  ToTheClaimPage();
  const int before = GetInt(keys::kMoney);
  const int reward = Reward();
  Tap("ClaimButton");
  Tap("ClaimButton");
  Frames(20);
  if (Find("ClaimButton")) Tap("ClaimButton");  // during the burst
  ASSERT_TRUE(PlayTo("start", 5.0));
  EXPECT_EQ(GetInt(keys::kMoney), before + reward);
  Seconds(2.0);
  EXPECT_EQ(game::CurrentPhase(), "start") << "one scene load, not a second one after it";
  EXPECT_EQ(GetInt(keys::kMoney), before + reward);
}

TEST_F(LevelAfterLevelTest, AGameClosedBeforeTheClaimPaysTheRewardOnceAtTheNextStart) {
  LoadGame();
  Boot();
  BotPlaysToTheEnd();
  const int before = GetInt(keys::kMoney);
  const int reward = Reward();
  ASSERT_GT(reward, 0);
  EXPECT_EQ(GetInt(keys::kPendingReward), reward) << "owed from the level end on";
  Restart();  // closed on the level-end panel
  EXPECT_EQ(GetInt(keys::kMoney), before + reward);
  EXPECT_EQ(game::GameManager::instance->money, before + reward);
  EXPECT_EQ(GetInt(keys::kPendingReward), 0);
  Restart();
  EXPECT_EQ(GetInt(keys::kMoney), before + reward) << "paid once, not at every start";
}

}  // namespace
