// From launch to level change, through the real scene list.
#include <gtest/gtest.h>

#include "engine/platform/analytics.h"
#include "game/core/game_manager.h"
#include "game/core/prefs_keys.h"
#include "game/ui/canvas_manager.h"
#include "support/level_fixture.h"

namespace {

using engine::prefs::GetInt;
using engine::prefs::SetInt;
using game::GameManager;
namespace keys = game::keys;

class SceneFlowTest : public testing_support::LevelFixture {};

TEST(LevelSceneForTest, ChoosesFromTheSavedCounterWithWrapAround) {
  struct Case {
    int saved, scenes, expected;
  };
  // 6 scenes: the boot scene and 5 level scenes. A new player (0) starts in 2; scene 1 is the fifth level.
  for (const Case& c :
       {Case{0, 6, 2}, Case{1, 6, 3}, Case{3, 6, 5}, Case{4, 6, 1}, Case{5, 6, 2}, Case{9, 6, 1}, Case{0, 2, 1},
        Case{7, 2, 1}, Case{-1, 6, 1}, Case{-3, 6, 4}, Case{0, 1, 0}, Case{2147483647, 6, 4}}) {
    // The expected values follow ((saved + 1) mod (scenes - 1)) + 1, which skips boot scene 0. For
    // 4 of 6 that is (5 mod 5) + 1 = 1. A negative counter needs a non-negative remainder: -3
    // gives -2, which counts as 3 and so scene 4. The largest int must not overflow when one is
    // added, and a single scene, where the divisor would be 0, gives 0.
    EXPECT_EQ(game::LevelSceneFor(c.saved, c.scenes), c.expected) << c.saved << " of " << c.scenes;
  }
}

TEST_F(SceneFlowTest, NewInstallStartsInSceneTwoShowingLevelOneAndWritesTheBalance) {
  Boot();
  EXPECT_EQ(ActiveScene(), 2);
  ASSERT_TRUE(GameManager::instance);
  EXPECT_EQ(game::CanvasManager::instance->levelText->text, "1");
  EXPECT_EQ(game::CanvasManager::instance->moneyText->text, "0");
  EXPECT_TRUE(engine::prefs::Store().HasKey(keys::kMoney)) << "the balance is written back at start";
  EXPECT_EQ(GetInt(keys::kMoney), 0);
}

TEST_F(SceneFlowTest, SavedCounterPicksTheSceneAndTheLevelNumberKeepsGrowing) {
  // The real list has six level scenes, so 7 has already wrapped round once. The scene number
  // wraps, but the level shown is simply 7 + 1.
  SetInt(keys::kLevel, 7);
  SetInt(keys::kMoney, 120);
  Boot();
  EXPECT_EQ(ActiveScene(), 3);  // ((7 + 1) mod 6) + 1
  EXPECT_EQ(game::CanvasManager::instance->levelText->text, "8");
  EXPECT_EQ(GameManager::instance->money, 120);
}

// Counters at the top of their range stop there instead of wrapping to negative values that are then saved.
TEST_F(SceneFlowTest, MoneyAndTheLevelCounterStopAtTheTopOfTheirRange) {
  constexpr int kTop = 2147483647;
  SetInt(keys::kLevel, kTop);
  // Five below the top, so that the ten coins added by the M key would overflow without the cap.
  SetInt(keys::kMoney, kTop - 5);
  Boot();
  // Choosing the scene also adds one to the saved counter, so an overflow here could yield a
  // negative index.
  EXPECT_GE(ActiveScene(), 1);
  EXPECT_EQ(game::CanvasManager::instance->levelText->text, std::to_string(kTop));
  PressKey(engine::input::Key::M);
  EXPECT_EQ(GetInt(keys::kMoney), kTop) << "ten more coins stop at the top";
  EXPECT_EQ(GameManager::instance->money, kTop);
  Tap("StartButton");
  // Stops the test before back() is called on an empty list, which would be undefined.
  ASSERT_FALSE(engine::analytics::SentThisRun().empty());
  EXPECT_EQ(engine::analytics::SentThisRun().back().level, kTop);
  GameManager::instance->LevelComplete(true);
  EXPECT_EQ(GetInt(keys::kLevel), kTop) << "the counter stays at the top";
}

TEST_F(SceneFlowTest, StartButtonReportsTheLevelStart) {
  SetInt(keys::kLevel, 2);
  Boot();
  Tap("StartButton");
  const auto& sent = engine::analytics::SentThisRun();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].event, "level_started");
  // The saved counter is one behind the level being played, so 2 is reported as level 3.
  EXPECT_EQ(sent[0].level, 3);
  EXPECT_EQ(Find("StartPanel"), nullptr) << "the start screen goes away";
}

TEST_F(SceneFlowTest, CompletingAdvancesTheCounterOnceAndLoadsTheNextSceneWrappingToOne) {
  SetInt(keys::kLevel, 4);  // plays scene 6, the last level scene
  Boot();
  ASSERT_EQ(ActiveScene(), 6);
  // This call alone moves the counter from 4 to 5. LoadNextLevel below must not add to it again,
  // or the text would read "7" instead of "6".
  GameManager::instance->LevelComplete(true);
  EXPECT_EQ(GetInt(keys::kLevel), 5);
  EXPECT_EQ(engine::analytics::SentThisRun().back().event, "level_completed");
  GameManager::instance->LoadNextLevel();
  // The new scene is looked at only after a frame has run, once the requested load has taken
  // effect.
  Frames(1);
  EXPECT_EQ(ActiveScene(), 1) << "after the last level scene comes build index 1";
  EXPECT_EQ(game::CanvasManager::instance->levelText->text, "6");
}

TEST_F(SceneFlowTest, FailingAndClaimingTheConsolationReloadsTheSameScene) {
  Boot();
  const int scene = ActiveScene();
  GameManager::instance->LevelComplete(false);
  // A failed level leaves the level counter alone and raises the attempt counter instead.
  EXPECT_EQ(GetInt(keys::kLevel), 0);
  EXPECT_EQ(GetInt(keys::kAttempt), 1);
  Tap("ClaimButton");
  // The claim is not finished at the tap, so frames have to run before the reload and the paid
  // reward can be checked.
  Seconds(3.0);
  EXPECT_EQ(ActiveScene(), scene);
  // The content's level list has no entry for the boot scene, so scene 2 takes its reward from
  // entry 1.
  EXPECT_EQ(GetInt(keys::kMoney), data->content->levels[static_cast<std::size_t>(scene - 1)].failCoinReward);
}

TEST_F(SceneFlowTest, ReloadClearsEveryCollectedCount) {
  Boot();
  // The counts are set to a value other than 0 first, so that the zeros found afterwards must come
  // from the reload.
  for (auto* type : GameManager::instance->bulletTypes) type->collectedCount = 4;
  GameManager::instance->LoadSameLevel();
  Frames(1);
  // The instance is read again after the load rather than kept from before it, because the reload
  // may have replaced the manager.
  for (auto* type : GameManager::instance->bulletTypes) EXPECT_EQ(type->collectedCount, 0);
}

TEST_F(SceneFlowTest, DeveloperKeysAddCoinsAndMarkTheFirstGame) {
  Boot();
  PressKey(engine::input::Key::M);
  PressKey(engine::input::Key::M);
  EXPECT_EQ(GetInt(keys::kMoney), 20);
  EXPECT_EQ(game::CanvasManager::instance->moneyText->text, "20");
  PressKey(engine::input::Key::T);
  EXPECT_EQ(GetInt(keys::kFirstGamePlayed), 1);
}

TEST_F(SceneFlowTest, ASecondGameManagerRemovesItselfAndTheFirstKeepsWorking) {
  Boot();
  // The plain pointer is kept only to compare identity later: the instance must still be this very
  // object once the extra one has gone.
  GameManager* first = GameManager::instance.Get();
  engine::GameObject& extra = runtime->ActiveScene()->CreateObject("ExtraManager");
  extra.AddComponent<GameManager>();
  // Gives the extra manager a frame to start and be removed before the scene is searched for it.
  Frames(1);
  EXPECT_EQ(Find("ExtraManager"), nullptr);
  EXPECT_EQ(GameManager::instance.Get(), first);
  EXPECT_TRUE(first->ChangeMoney(true, 5));
}

}  // namespace
