// The upgrade walk-through on the start screen of the shipped level 1, with the shipped TIME (50), SIZE (60) and
// POWER (80) upgrades: 190 coins pay all three first purchases.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/prefs/prefs.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_manager.h"
#include "game/core/prefs_keys.h"
#include "game/meta/upgrade_button_tutorial.h"
#include "game/meta/upgrade_manager.h"
#include "support/level_fixture.h"

namespace {

using engine::prefs::GetInt;
using engine::prefs::SetInt;
using game::UpgradeButtonDisplay;
using game::UpgradeButtonTutorial;
namespace keys = game::keys;

constexpr const char* kFlag = "UpgradeButtoncompleted";
constexpr int kWalkThroughPrice = 50 + 60 + 80;
const std::array<const char*, 3> kNames = {"TIME", "SIZE", "POWER"};

std::string LevelKey(int i) { return keys::Built(kNames[static_cast<std::size_t>(i)], keys::kUpgradeLevelSuffix); }

class UpgradeButtonTutorialTest : public testing_support::LevelFixture {
 protected:
  // Level 1 starting with these saved values, every upgrade at its first level; its start-up has run.
  void Open(int money, int firstGamePlayed = 1, int flag = 0) {
    SetInt(keys::kMoney, money);
    SetInt(keys::kFirstGamePlayed, firstGamePlayed);
    SetInt(kFlag, flag);
    for (int i = 0; i < 3; ++i) SetInt(LevelKey(i), 0);
    if (runtime) {
      game::GameManager::instance->LoadSameLevel();
      Frames(2);
    } else {
      StartLevelScene(1);
      Frames(1);
    }
  }
  UpgradeButtonTutorial& Tutorial() const {
    return *game::GameManager::instance->upgradeManager->gameObject()
                .scene()
                .FindByName("UpgradeButtonTutorial")
                ->GetComponent<UpgradeButtonTutorial>();
  }
  UpgradeButtonDisplay& Display(int i) const {
    const game::UpgradeManager& panel = *game::GameManager::instance->upgradeManager;
    const engine::Ref<UpgradeButtonDisplay>* all[] = {&panel.timeButtonDisplay, &panel.sizeButtonDisplay,
                                                      &panel.speedButtonDisplay};
    return **all[i];
  }
  engine::GameObject& Hand(int i) const {
    const UpgradeButtonTutorial& t = Tutorial();
    const engine::Ref<engine::GameObject>* hands[] = {&t.handFirst, &t.handSecond, &t.handThird};
    return **hands[i];
  }
  std::array<bool, 3> Interactable() const {
    return {Display(0).upgradeButton->interactable, Display(1).upgradeButton->interactable,
            Display(2).upgradeButton->interactable};
  }
  std::array<bool, 3> Hands() const { return {Hand(0).ActiveSelf(), Hand(1).ActiveSelf(), Hand(2).ActiveSelf()}; }
  bool Grey() const { return Tutorial().greyBackground->ActiveInHierarchy(); }
  bool StartShown() const { return Find("StartButton") != nullptr; }
  float Alpha(int i) const { return Display(i).upgradeButton->gameObject().GetComponent<engine::ui::Image>()->color.a; }
  // A finger tap on whichever of the slot's two buttons shows.
  void TapSlot(int i) {
    UpgradeButtonDisplay& b = Display(i);
    engine::GameObject& shown = b.upgradeButton->gameObject().ActiveSelf() ? b.upgradeButton->gameObject()
                                                                           : b.upgradeButtonDisabled->gameObject();
    const glm::vec2 at = shown.GetComponent<engine::ui::RectTransform>()->ScreenRect().Center();
    input.Push({engine::input::Event::Type::PointerDown, engine::input::Key::Unknown, at});
    Frames(1);
    input.Push({engine::input::Event::Type::PointerUp, engine::input::Key::Unknown, at});
    Frames(1);
  }
  // The panel as the game leaves it without a walk-through.
  void ExpectUntouched() const {
    EXPECT_EQ(Tutorial().Step(), 0);
    EXPECT_FALSE(Grey());
    EXPECT_EQ(Hands(), (std::array<bool, 3>{false, false, false}));
    EXPECT_TRUE(StartShown());
    EXPECT_EQ(Interactable(), (std::array<bool, 3>{true, true, true}));
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(Alpha(i), 1.0f) << kNames[static_cast<std::size_t>(i)];
  }
};

TEST_F(UpgradeButtonTutorialTest, RunsOnlyOnALevelStartAfterALevelEndUntilItIsDone) {
  struct Case {
    int firstGamePlayed, flag;
    bool runs;
  };
  for (const Case& c : {Case{1, 0, true}, Case{0, 0, false}, Case{2, 0, false}, Case{1, 1, false}, Case{1, 3, false}}) {
    SCOPED_TRACE(testing::Message() << "firstGamePlayed " << c.firstGamePlayed << ", flag " << c.flag);
    Open(1000, c.firstGamePlayed, c.flag);
    if (c.runs) {
      EXPECT_EQ(Tutorial().Step(), 1);
      EXPECT_TRUE(Grey());
      EXPECT_FALSE(StartShown()) << "the level waits for the end of the walk-through";
    } else {
      ExpectUntouched();
    }
  }
}

TEST_F(UpgradeButtonTutorialTest, ThreeStepsInOrderEachBuyingItsUpgrade) {
  Open(1000);
  EXPECT_EQ(Interactable(), (std::array<bool, 3>{true, false, false}));
  EXPECT_EQ(Hands(), (std::array<bool, 3>{true, false, false}));
  EXPECT_FLOAT_EQ(Alpha(1), 0.4f) << "a locked button is dimmed";
  struct Case {
    int tap;
    std::array<bool, 3> interactable, hands;
    bool grey;
  };
  const Case steps[] = {{0, {false, true, false}, {false, true, false}, true},
                        {1, {false, false, true}, {false, false, true}, true},
                        {2, {true, true, true}, {false, false, false}, false}};
  int spent = 0;
  for (const Case& c : steps) {
    SCOPED_TRACE(kNames[static_cast<std::size_t>(c.tap)]);
    // A tap on a locked button (the next one along) buys nothing.
    if (c.tap < 2) {
      TapSlot(c.tap + 1);
      EXPECT_EQ(GetInt(LevelKey(c.tap + 1)), 0);
    }
    TapSlot(c.tap);
    EXPECT_EQ(GetInt(LevelKey(c.tap)), 1) << "the click bought the upgrade";
    spent += static_cast<int>(Display(c.tap).purchasableSo->pricesToUpgradeByLevel[0]);
    EXPECT_EQ(Interactable(), c.interactable);
    EXPECT_EQ(Hands(), c.hands);
    EXPECT_EQ(Grey(), c.grey);
  }
  EXPECT_EQ(GetInt(keys::kMoney), 1000 - spent);
  EXPECT_EQ(GetInt(kFlag), 1);
  EXPECT_TRUE(StartShown());
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(Alpha(i), 1.0f);

  // The buttons are the panel's own again: one more tap buys once more and moves no hand.
  TapSlot(0);
  EXPECT_EQ(GetInt(LevelKey(0)), 2);
  EXPECT_EQ(Hands(), (std::array<bool, 3>{false, false, false}));
  EXPECT_EQ(Tutorial().Step(), 0);

  // Done for good: the next level start shows nothing.
  Open(1000, 1, GetInt(kFlag));
  ExpectUntouched();
}

TEST_F(UpgradeButtonTutorialTest, WaitsForTheMoneyOfTheWholeWalkThrough) {
  // With 49 coins the first button shows its disabled look-alike, which carries no handler of the walk-through; with
  // less than all three prices a later step would be stuck the same way. Either would hold the player on the start
  // screen with its start button hidden.
  struct Case {
    int money;
    bool runs;
  };
  for (const Case& c :
       {Case{49, false}, Case{100, false}, Case{kWalkThroughPrice - 1, false}, Case{kWalkThroughPrice, true}}) {
    SCOPED_TRACE(testing::Message() << c.money << " coins");
    Open(c.money);
    if (c.runs) {
      EXPECT_EQ(Tutorial().Step(), 1);
    } else {
      ExpectUntouched();
      EXPECT_EQ(GetInt(kFlag), 0) << "it waits for a later level start";
    }
  }
  // The exact sum is enough for every step.
  for (int i = 0; i < 3; ++i) TapSlot(i);
  EXPECT_EQ(GetInt(kFlag), 1);
  EXPECT_EQ(GetInt(keys::kMoney), 0);
  EXPECT_TRUE(StartShown());
}

TEST_F(UpgradeButtonTutorialTest, AnUpgradeAtItsLastLevelCannotBeWalkedThrough) {
  SetInt(keys::kMoney, 5000);
  SetInt(keys::kFirstGamePlayed, 1);
  SetInt(LevelKey(1), 4);  // SIZE shows "MAX"
  StartLevelScene(1);
  Frames(1);
  ExpectUntouched();
}

TEST_F(UpgradeButtonTutorialTest, AButtonThatStopsBeingBuyableMidWayEndsItUnfinished) {
  Open(kWalkThroughPrice);
  TapSlot(0);
  ASSERT_EQ(Tutorial().Step(), 2);
  game::GameManager::instance->ChangeMoney(false, 100);  // 40 left: SIZE shows its disabled look-alike
  Frames(1);
  ExpectUntouched();
  EXPECT_EQ(GetInt(kFlag), 0);
}

}  // namespace
