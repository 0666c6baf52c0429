// The upgrade panel on the shipped level 1 (30 s) and the shipped TIME, SIZE and POWER records.
#include <gtest/gtest.h>

#include <string>

#include "engine/prefs/prefs.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_manager.h"
#include "game/core/prefs_keys.h"
#include "game/level/timer.h"
#include "game/meta/upgrade_manager.h"
#include "game/player/player.h"
#include "support/level_fixture.h"

namespace {

using engine::prefs::GetInt;
using engine::prefs::SetInt;
using game::GameManager;
using game::UpgradeButtonDisplay;
using game::UpgradeManager;
namespace keys = game::keys;

// TIME prices 50, 100, 200, 400, 0 and values 0, 5, 10, 15, 20; SIZE 60.. and 0, 1..; POWER 80.. and 1, 1.25..
enum Slot { kTime, kSize, kPower };

// The stored level counts from 0 and the caption from 1: a stored 0 shows as "LVL.1".
std::string LevelKey(const char* name) { return keys::Built(name, keys::kUpgradeLevelSuffix); }

// Open saves the starting values and loads the level, TapSlot sends pointer events through the
// input, and the tests compare the saved values, the captions, the timer and the hero. The
// accessors look their objects up on each call, so they follow a reload; a reference kept from
// before Open would not.
class UpgradePanelTest : public testing_support::LevelFixture {
 protected:
  // Level 1 with a played first game and `money` coins; the first-start hooks have run.
  void Open(int money, int firstGamePlayed = 1) {
    // Saved before the level starts, since the panel shows what it finds at start-up. The upgrade
    // levels are left alone here: a test that needs certain levels sets them before it calls Open.
    SetInt(keys::kMoney, money);
    SetInt(keys::kFirstGamePlayed, firstGamePlayed);
    SetInt("UpgradeButtoncompleted", 1);  // the panel itself, without the first-time walk-through
    // The first call in a test starts the scene, later ones reload the current level.
    if (runtime) {
      gm().LoadSameLevel();
      Frames(2);
    } else {
      StartLevelScene(2);  // the first level a player meets
      Frames(1);
    }
  }

  GameManager& gm() const { return *GameManager::instance; }
  UpgradeManager& panel() const { return *gm().upgradeManager; }
  game::Player& hero() const { return *gm().player; }
  float TimeLeft() const { return game::Timer::instance->RemainingDuration(); }
  UpgradeButtonDisplay& Button(Slot slot) const {
    // The order has to match the Slot enum, which is the index. POWER is held in
    // speedButtonDisplay.
    const engine::Ref<UpgradeButtonDisplay>* all[] = {&panel().timeButtonDisplay, &panel().sizeButtonDisplay,
                                                      &panel().speedButtonDisplay};
    return **all[slot];
  }
  bool BuyShown(Slot slot) const { return Button(slot).upgradeButton->gameObject().ActiveSelf(); }

  // A finger tap on whichever of the slot's two buttons shows.
  void TapSlot(Slot slot) {
    UpgradeButtonDisplay& b = Button(slot);
    engine::GameObject& shown = BuyShown(slot) ? b.upgradeButton->gameObject() : b.upgradeButtonDisabled->gameObject();
    // Taken once, before the press, so the release lands on the same point even if the panel swaps
    // the two buttons meanwhile.
    const glm::vec2 at = shown.GetComponent<engine::ui::RectTransform>()->ScreenRect().Center();
    input.Push({engine::input::Event::Type::PointerDown, engine::input::Key::Unknown, at});
    Frames(1);
    input.Push({engine::input::Event::Type::PointerUp, engine::input::Key::Unknown, at});
    Frames(1);
  }
};

TEST_F(UpgradePanelTest, ButtonsShowLevelPriceAndWhetherTheyCanBeBought) {
  struct Case {
    int level, money;
    bool buyable;
    const char* caption;
    const char* price;
    const char* disabledPrice;
  };
  // The cases lie on both sides of the price: 50 coins buy the first level and 49 do not, as with
  // 400 and 399 at level 3. Level 4 is the last, with price 0, and no amount buys it. A saved 7
  // shows like 4, as "LVL.5" and "MAX".
  for (const Case& c :
       {Case{0, 50, true, "TIME LVL.1", "50", "50"}, Case{0, 49, false, "TIME LVL.1", "50", "50"},
        Case{3, 400, true, "TIME LVL.4", "400", "400"}, Case{3, 399, false, "TIME LVL.4", "400", "400"},
        Case{4, 5000, false, "TIME LVL.5", "0", "MAX"}, Case{7, 5000, false, "TIME LVL.5", "0", "MAX"}}) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << ", money " << c.money);
    SetInt(LevelKey("TIME"), c.level);
    Open(c.money);
    const UpgradeButtonDisplay& b = Button(kTime);
    EXPECT_EQ(BuyShown(kTime), c.buyable);
    EXPECT_EQ(b.upgradeButtonDisabled->gameObject().ActiveSelf(), !c.buyable);
    EXPECT_EQ(b.levelText->text, c.caption);
    EXPECT_EQ(b.disabledLevelText->text, c.caption);
    EXPECT_EQ(b.priceText->text, c.price);
    EXPECT_EQ(b.disabledPriceText->text, c.disabledPrice);
  }
  EXPECT_EQ(Button(kSize).levelText->text, "SIZE LVL.1");
  EXPECT_EQ(Button(kPower).levelText->text, "POWER LVL.1");
}

TEST_F(UpgradePanelTest, APurchasePaysStoresAppliesAndRefreshes) {
  struct Case {
    Slot slot;
    const char* name;
    int price;
    const char* nextPrice;
  };
  for (const Case& c :
       {Case{kTime, "TIME", 50, "100"}, Case{kSize, "SIZE", 60, "120"}, Case{kPower, "POWER", 80, "160"}}) {
    SCOPED_TRACE(c.name);
    // Open keeps the stored levels, so TIME bought in the first case would still give 35 s in the
    // second.
    for (const char* name : {"TIME", "SIZE", "POWER"}) SetInt(LevelKey(name), 0);
    Open(1000);
    // Cleared after the start-up, so the true expected below comes from the purchase.
    hero().isEffectPlayingNow = false;
    TapSlot(c.slot);
    EXPECT_EQ(GetInt(keys::kMoney), 1000 - c.price);
    EXPECT_EQ(gm().money, 1000 - c.price);
    EXPECT_EQ(GetInt(LevelKey(c.name)), 1);
    EXPECT_EQ(Button(c.slot).levelText->text, std::string(c.name) + " LVL.2");
    EXPECT_EQ(Button(c.slot).priceText->text, c.nextPrice);
    // TIME at level 1 is worth 5, so 30 + 5 = 35 s. The other two purchases leave the timer at 30,
    // and likewise each of them changes just its own value on the hero.
    EXPECT_FLOAT_EQ(TimeLeft(), c.slot == kTime ? 35.0f : 30.0f);
    EXPECT_EQ(hero().extraSizeUpgradeSubLevel, c.slot == kSize ? 1 : 0);
    EXPECT_FLOAT_EQ(hero().extraUpgradePowerMultiplier, c.slot == kPower ? 1.25f : 1.0f);
    EXPECT_TRUE(hero().isEffectPlayingNow) << "the upgrade effect plays";
  }
}

TEST_F(UpgradePanelTest, APurchaseRefreshesEveryButtonForTheNewBalance) {
  // 120 - 50 = 70, which still pays 60 for SIZE but neither 100 for the next TIME nor 80 for
  // POWER. POWER could be bought at 120, so its button has to change without being tapped.
  Open(120);
  TapSlot(kTime);
  EXPECT_EQ(GetInt(keys::kMoney), 70);
  EXPECT_FALSE(BuyShown(kTime)) << "70 coins do not pay 100";
  EXPECT_EQ(Button(kTime).disabledPriceText->text, "100");
  EXPECT_TRUE(BuyShown(kSize));
  EXPECT_FALSE(BuyShown(kPower));
}

TEST_F(UpgradePanelTest, BuyingToTheLastLevelShowsMaxAndNeverChargesTheLastPrice) {
  Open(1000);
  // Six taps for four possible purchases: 750 coins go and 250 stay. The last two taps meet the
  // disabled button and change nothing. The value 20 of the last level gives 30 + 20 = 50 s.
  for (int i = 0; i < 6; ++i) TapSlot(kTime);
  EXPECT_EQ(GetInt(LevelKey("TIME")), 4);
  EXPECT_EQ(GetInt(keys::kMoney), 1000 - (50 + 100 + 200 + 400));
  EXPECT_FALSE(BuyShown(kTime));
  EXPECT_EQ(Button(kTime).disabledLevelText->text, "TIME LVL.5");
  EXPECT_EQ(Button(kTime).disabledPriceText->text, "MAX");
  EXPECT_FLOAT_EQ(TimeLeft(), 50.0f);
}

TEST_F(UpgradePanelTest, TooLittleMoneyChangesNothing) {
  Open(50);
  ASSERT_TRUE(BuyShown(kTime));
  // Changes the amount in memory alone, without a refresh. The button still looks buyable, so the
  // tap tests the check made at the purchase, and the saved 50 shows that nothing was written.
  gm().money = 49;  // spent since the buttons were refreshed
  TapSlot(kTime);
  EXPECT_EQ(GetInt(LevelKey("TIME")), 0);
  EXPECT_EQ(gm().money, 49);
  EXPECT_EQ(GetInt(keys::kMoney), 50);
  EXPECT_FLOAT_EQ(TimeLeft(), 30.0f);
  EXPECT_EQ(Button(kTime).levelText->text, "TIME LVL.1");

  Open(49);
  TapSlot(kTime);  // the disabled look-alike
  EXPECT_EQ(GetInt(LevelKey("TIME")), 0);
  EXPECT_EQ(GetInt(keys::kMoney), 49);
}

TEST_F(UpgradePanelTest, TheFirstGameHidesTheButtonsButAppliesTheSavedLevels) {
  SetInt(LevelKey("TIME"), 2);
  SetInt(LevelKey("SIZE"), 3);
  SetInt(LevelKey("POWER"), 1);
  // The 0 marks the first game. The saved levels count all the same: TIME at level 2 is worth 10,
  // so 30 + 10 = 40 s.
  Open(1000, 0);
  for (Slot slot : {kTime, kSize, kPower}) EXPECT_FALSE(Button(slot).gameObject().ActiveSelf()) << slot;
  EXPECT_FLOAT_EQ(TimeLeft(), 40.0f);
  EXPECT_EQ(hero().extraSizeUpgradeSubLevel, 3);
  EXPECT_FLOAT_EQ(hero().extraUpgradePowerMultiplier, 1.25f);

  Open(1000, 1);
  for (Slot slot : {kTime, kSize, kPower}) EXPECT_TRUE(Button(slot).gameObject().ActiveSelf()) << slot;
}

TEST_F(UpgradePanelTest, EffectValuesPerState) {
  struct Case {
    int state;
    float value;
    float time;
    int subLevel;
    float multiplier;
  };
  Open(0);
  // States 0, 1 and 2 stand for time, size and power; 3 matches none and changes nothing. Size
  // values are cut towards zero: 2.7 gives 2 and -1.5 gives -1, where rounding down would give -2.
  for (const Case& c : {Case{0, 7.0f, 37.0f, 0, 1.0f}, Case{1, 2.7f, 30.0f, 2, 1.0f}, Case{1, -1.5f, 30.0f, -1, 1.0f},
                        Case{2, 1.75f, 30.0f, 0, 1.75f}, Case{3, 9.0f, 30.0f, 0, 1.0f}}) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << ", value " << c.value);
    // Puts the timer back to 30 s. The amount replaces the earlier extra instead of adding to it,
    // otherwise the 37 of the first case would remain.
    game::Timer::instance->AddTime(0.0f);
    hero().extraSizeUpgradeSubLevel = 0;
    hero().extraUpgradePowerMultiplier = 1.0f;
    panel().UpdateValues(c.state, c.value);
    EXPECT_FLOAT_EQ(TimeLeft(), c.time);
    EXPECT_EQ(hero().extraSizeUpgradeSubLevel, c.subLevel);
    EXPECT_FLOAT_EQ(hero().extraUpgradePowerMultiplier, c.multiplier);
  }
}

TEST_F(UpgradePanelTest, LevelEndDecidesWhetherBoughtLevelsCarryOver) {
  struct Case {
    bool completed;
    const char* caption;
    float time;  // scene 3 lasts 35 s, scene 2 30 s
  };
  // Both cases end at 35 s by different ways: a completed level leads to scene 3 with its own 35 s
  // and the purchase gone, a failed one back to scene 2 with 30 + 5. The scene number and the
  // caption tell them apart.
  for (const Case& c : {Case{true, "TIME LVL.1", 35.0f}, Case{false, "TIME LVL.2", 35.0f}}) {
    SCOPED_TRACE(c.completed);
    // Restarts the fixture for each case. Open on a running game would reload the current level,
    // which is scene 3 after the first case.
    TearDown();
    SetUp();
    Open(1000);
    TapSlot(kTime);
    ASSERT_EQ(GetInt(LevelKey("TIME")), 1);
    gm().LevelComplete(c.completed);
    gm().LoadNextLevel();
    Frames(2);
    EXPECT_EQ(ActiveScene(), c.completed ? 3 : 2);
    EXPECT_EQ(Button(kTime).levelText->text, c.caption);
    EXPECT_FLOAT_EQ(TimeLeft(), c.time);
  }
}

TEST_F(UpgradePanelTest, ChangeInteractableDimsTheButtons) {
  Open(1000);
  UpgradeButtonDisplay& b = Button(kSize);
  // Without this check an empty list would let the loop over the images pass with nothing
  // compared.
  ASSERT_EQ(b.imagesToAlpha.size(), 2u);
  for (bool on : {false, true}) {
    SCOPED_TRACE(on);
    b.ChangeInteractable(on);
    Frames(1);
    EXPECT_EQ(b.upgradeButton->interactable, on);
    EXPECT_EQ(b.upgradeButtonDisabled->interactable, on);
    for (const auto& image : b.imagesToAlpha) EXPECT_FLOAT_EQ(image->Alpha(), on ? 1.0f : 0.4f);
  }
}

TEST_F(UpgradePanelTest, ReactivatingThePanelStillBuysOncePerClick) {
  Open(1000);
  // If each activation added another click handler, one tap would buy twice, 50 and then 100, and
  // leave 850 coins at level 2.
  for (int i = 0; i < 2; ++i) {
    panel().gameObject().SetActive(false);
    panel().gameObject().SetActive(true);
    Button(kTime).gameObject().SetActive(false);
    Button(kTime).gameObject().SetActive(true);
  }
  Frames(1);
  TapSlot(kTime);
  EXPECT_EQ(GetInt(LevelKey("TIME")), 1);
  EXPECT_EQ(GetInt(keys::kMoney), 950);
}

}  // namespace
