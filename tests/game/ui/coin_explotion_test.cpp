// The coin burst that pays a claimed reward and leaves the level, on the shipped level 1.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/prefs/prefs.h"
#include "game/core/game_manager.h"
#include "game/core/prefs_keys.h"
#include "game/level/level_display.h"
#include "game/ui/canvas_manager.h"
#include "game/ui/coin_explotion.h"
#include "support/level_fixture.h"

namespace {

using engine::prefs::GetInt;
using engine::prefs::SetInt;
using game::CanvasManager;
using game::CoinExplotion;
using game::GameManager;
namespace keys = game::keys;

constexpr long long kNextLevelFrames = 45;  // 0.75 s at 60 frames a second

// The fixture holds the burst through a Ref, which turns false when its scene is destroyed. Left()
// uses that as the sign of the scene change, and burst() must not be called once Left() is true.
class CoinBurstTest : public testing_support::LevelFixture {
 protected:
  void SetUp() override {
    LevelFixture::SetUp();
    // Starting from 40 and not 0 shows that a reward is added to the balance and doesn't overwrite
    // it.
    SetInt(keys::kMoney, 40);
    StartLevelScene(2);  // the first level a player meets
    Frames(1);
    burst_ = CoinExplotion::Instance;
  }

  CanvasManager& canvas() const { return *CanvasManager::instance; }
  GameManager& gm() const { return *GameManager::instance; }
  game::LevelDisplay& level() const { return *game::LevelDisplay::instance; }
  CoinExplotion& burst() const { return *burst_; }
  // The scene of the burst has been replaced.
  bool Left() const { return !burst_; }

  // Level end, then the second page with the claim button.
  void EndLevel(bool completed) {
    gm().LevelComplete(completed);
    // A failure opens the page with the claim button by itself, while a completion opens on the
    // bullet page and has to be moved on.
    if (completed) canvas().ShowOtherRewardUi();
    Seconds(0.7);
  }
  // The coins are found as children of the start point. The pointers are raw and the coins get
  // destroyed, so the list is collected anew for each use and not kept across frames.
  std::vector<engine::GameObject*> Coins() const {
    std::vector<engine::GameObject*> out;
    for (engine::Transform* t : burst().startPos->transform().Children()) out.push_back(&t->gameObject());
    return out;
  }
  int CoinsAtTheCounter() const {
    int n = 0;
    const glm::vec3 end = burst().endPos->transform().Position();
    for (engine::GameObject* coin : Coins())
      if (glm::length(coin->transform().Position() - end) < 1e-3f) ++n;
    return n;
  }
  // Frames until `done` holds or `limit` frames have run; answers the frames run.
  long long FramesUntil(const std::function<bool()>& done, long long limit = 600) {
    // The condition is tested before the first frame, so the answer is 0 if it already holds.
    // Reaching the limit, 10 s by default, is not a failure here, and callers have to check the
    // outcome themselves.
    long long n = 0;
    while (!done() && n < limit) {
      Frames(1);
      ++n;
    }
    return n;
  }

 private:
  engine::Ref<CoinExplotion> burst_;
};

TEST_F(CoinBurstTest, CreditsOnTheFirstArrivalAndLeavesThreeQuartersOfASecondLater) {
  EndLevel(true);
  const int reward = level().winCoinReward;
  Tap("ClaimButton");
  ASSERT_TRUE(burst().IsBursting());
  EXPECT_EQ(static_cast<int>(Coins().size()), static_cast<int>(burst().dagilma.size()));
  // The claim itself pays nothing. The balance changes when the first coin arrives.
  EXPECT_EQ(GetInt(keys::kMoney), 40);

  long long frame = 0;
  long long creditFrame = -1;
  long long goneFrame = -1;
  while (!Left() && frame < 600) {
    Frames(1);
    ++frame;
    // The frame just run may have replaced the scene, and the lines below read the burst and its
    // coins.
    if (Left()) break;
    const int arrived = CoinsAtTheCounter();
    const bool credited = GetInt(keys::kMoney) != 40;
    if (creditFrame < 0 && credited) creditFrame = frame;
    if (creditFrame < 0) {
      EXPECT_EQ(arrived, 0) << "a coin reached the counter without paying, frame " << frame;
    } else if (frame == creditFrame) {
      // The credit must fall in the very frame in which a coin is first at the counter: no coin
      // may be there earlier, and at least one must be there now.
      EXPECT_GE(arrived, 1) << "paid before any coin arrived";
    }
    if (goneFrame < 0 && Coins().empty()) goneFrame = frame;
    if (!Coins().empty()) {
      EXPECT_LT(arrived, static_cast<int>(burst().dagilma.size())) << "all coins arrived but were kept";
    }
  }
  ASSERT_GT(creditFrame, 0);
  EXPECT_EQ(frame - creditFrame, kNextLevelFrames) << "the scene changes 0.75 s after the credit";
  ASSERT_GT(goneFrame, 0) << "the coins are destroyed before the scene changes";
  EXPECT_GE(goneFrame, creditFrame);
  // At 60 frames a second 0.2 s is 12 frames, and one more is allowed for rounding to whole
  // frames.
  EXPECT_LE(goneFrame - creditFrame, 13) << "the last coin arrives at most 0.2 s after the first";
  EXPECT_EQ(GetInt(keys::kMoney), 40 + reward);
  EXPECT_EQ(ActiveScene(), 3);
}

TEST_F(CoinBurstTest, ClaimingTwicePaysOnceAndPlaysOneBurst) {
  EndLevel(true);
  Tap("ClaimButton");
  const std::size_t coins = Coins().size();
  Tap("ClaimButton");
  // The direct call skips the button, so the guard against a second claim has to hold in the
  // method itself.
  canvas().ClaimRewardAndLoadNextLevel();
  EXPECT_EQ(Coins().size(), coins);
  FramesUntil([&] { return Left(); });
  ASSERT_TRUE(Left());
  EXPECT_EQ(GetInt(keys::kMoney), 40 + 100);
  EXPECT_EQ(GameManager::instance->money, 40 + 100);
  // A second scene load or payment still pending would show up in these two extra seconds.
  Seconds(2.0);
  EXPECT_EQ(ActiveScene(), 3) << "one scene change";
  EXPECT_EQ(GetInt(keys::kMoney), 40 + 100);
}

TEST_F(CoinBurstTest, OutcomeChoosesTheRewardAndTheNextScene) {
  struct Case {
    bool completed;
    int paid;
    int scene;
    int savedLevel;
  };
  // A completion pays 100 and goes on to scene 3 with level 1 saved. A failure pays 25 and returns
  // to scene 2 with the level still at 0.
  for (const Case& c : {Case{true, 100, 3, 1}, Case{false, 25, 2, 0}}) {
    SCOPED_TRACE(c.completed);
    TearDown();
    SetUp();
    EndLevel(c.completed);
    Tap("ClaimButton");
    FramesUntil([&] { return Left(); });
    ASSERT_TRUE(Left());
    // One frame lets the new scene run its start hooks, which write the balance into the label.
    Frames(1);
    EXPECT_EQ(ActiveScene(), c.scene);
    EXPECT_EQ(GetInt(keys::kMoney), 40 + c.paid);
    EXPECT_EQ(GetInt(keys::kLevel), c.savedLevel);
    EXPECT_EQ(canvas().moneyText->text, std::to_string(40 + c.paid)) << "the next scene shows the new balance";
  }
}

TEST_F(CoinBurstTest, ANothingRewardStillPlaysRefreshesTheCounterAndLeaves) {
  level().winCoinReward = 0;
  EndLevel(true);
  // With nothing to pay the balance stays at 40, so a planted text is needed to see that the
  // counter was refreshed.
  canvas().moneyText->text = "stale";
  Tap("ClaimButton");
  EXPECT_FALSE(Coins().empty());
  // The balance can't signal the credit here because it doesn't change, so the test waits for the
  // claimMoney flag.
  FramesUntil([&] { return burst().claimMoney; });
  EXPECT_EQ(canvas().moneyText->text, "40");
  EXPECT_EQ(GetInt(keys::kMoney), 40);
  EXPECT_EQ(FramesUntil([&] { return Left(); }), kNextLevelFrames);
  Frames(1);
  EXPECT_EQ(ActiveScene(), 3);
}

TEST_F(CoinBurstTest, ASingleCoinPaysAndIsDestroyedOnItsArrival) {
  burst().dagilma.resize(1);
  EndLevel(true);
  Tap("ClaimButton");
  ASSERT_EQ(Coins().size(), 1u);
  // A Ref shows whether the coin still exists, which a raw pointer could not tell.
  engine::Ref<engine::GameObject> coin = Coins().front();
  FramesUntil([&] { return burst().claimMoney; });
  EXPECT_EQ(GetInt(keys::kMoney), 140);
  EXPECT_FALSE(coin) << "destroyed at the end of its arrival frame";
  EXPECT_EQ(burst().CoinCount(), 1) << "the list keeps its entry";
  EXPECT_EQ(FramesUntil([&] { return Left(); }), kNextLevelFrames);
}

TEST_F(CoinBurstTest, WithoutCoinsTheRewardIsPaidAtOnce) {
  struct Case {
    const char* missing;
    std::function<void(CoinExplotion&)> strip;
  };
  // Each entry removes one thing the burst needs in order to make coins. It is stripped before the
  // claim, so the reward has to be paid without an arrival to trigger it.
  const Case cases[] = {{"scatter points", [](CoinExplotion& b) { b.dagilma.clear(); }},
                        {"coin template", [](CoinExplotion& b) { b.moneyPrefab.Reset(); }},
                        {"start point", [](CoinExplotion& b) { b.startPos.Reset(); }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.missing);
    TearDown();
    SetUp();
    c.strip(burst());
    EndLevel(true);
    canvas().ClaimRewardAndLoadNextLevel();
    // No frame runs between the claim and this check, so the payment is made inside the call.
    EXPECT_EQ(GetInt(keys::kMoney), 140);
    EXPECT_TRUE(burst().claimMoney);
    EXPECT_EQ(burst().CoinCount(), 0);
    canvas().ClaimRewardAndLoadNextLevel();
    EXPECT_EQ(GetInt(keys::kMoney), 140);
    // Without coins the wait before the scene change is the same 45 frames, counted from the
    // claim.
    EXPECT_EQ(FramesUntil([&] { return Left(); }), kNextLevelFrames);
    Frames(1);
    EXPECT_EQ(ActiveScene(), 3);
  }
}

}  // namespace
