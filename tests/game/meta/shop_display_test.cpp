// The bullet shop on the shipped level 1 and the shipped bullet types: Pistol (owned from the start), Rifle 150,
// Grenade 300, Shotgun 500, Rocket 900, Laser 1500 coins.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/log.h"
#include "engine/platform/analytics.h"
#include "engine/tween/tween.h"
#include "game/meta/popup_panel.h"
#include "game/meta/upgrade_manager.h"
#include "shop_panels_fixture.h"

namespace {

using engine::prefs::GetInt;
using engine::prefs::SetInt;
using game::ShopButtonDisplay;
using game::ShopDisplay;
using testing_support::UnlockKey;
namespace keys = game::keys;

// Drives the bullet shop with simulated taps and compares its buttons, selection marker and prices
// with the saved preferences and the money. Ownership and selection are seeded before Open(),
// because the shop reads them while the scene starts; OpenShop() then makes the cells tappable.
// The enumerators index both the shop's buttons and the game manager's bulletTypes, so the two
// lists must keep this order. Buying and selecting are separate actions, each with its own button
// and its own saved key.
enum Type { kPistol, kRifle, kGrenade, kShotgun, kRocket, kLaser };

class ShopTest : public testing_support::ShopPanelsTest {
 protected:
  bool UseShown(int type) const { return Shown(Cell(type).useButton); }
  bool UnlockShown(int type) const { return Shown(Cell(type).unlockButton); }
};

TEST_F(ShopTest, EachTypeShowsUseWhenOwnedAndItsPriceWhenLocked) {
  SetInt(UnlockKey("GrenadeBullet"), 1);
  SetInt(UnlockKey("RocketBullet"), 2);  // only 1 unlocks
  Open(0);
  OpenShop();
  // Checked with an assert first, because the cases below index both the buttons and the bullet
  // types by number.
  ASSERT_EQ(shop().Buttons().size(), 6u);
  struct Case {
    int type;
    bool owned;
    const char* price;
  };
  for (const Case& c : {Case{kPistol, true, ""}, Case{kRifle, false, "150"}, Case{kGrenade, true, ""},
                        Case{kShotgun, false, "500"}, Case{kRocket, false, "900"}, Case{kLaser, false, "1500"}}) {
    SCOPED_TRACE(c.type);
    const ShopButtonDisplay& b = Cell(c.type);
    EXPECT_EQ(b.bulletTypeSo, gm().bulletTypes[static_cast<std::size_t>(c.type)]);
    EXPECT_EQ(b.isUnlocked, c.owned);
    EXPECT_EQ(UseShown(c.type), c.owned);
    EXPECT_EQ(UnlockShown(c.type), !c.owned);
    if (!c.owned) {
      EXPECT_EQ(b.priceText->text, c.price);
    }
  }
  // The test did not seed this key, so the value must have been written by the game.
  EXPECT_EQ(GetInt(UnlockKey("PistolBullet")), 1) << "the type owned from the start is recorded as owned";
  EXPECT_EQ(Cell(kRifle).buttonText->text, "RIFLE");
  EXPECT_EQ(Cell(kLaser).powerText->text, "POWER 12.00");
}

TEST_F(ShopTest, TheMarkerStartsOnTheSavedSelection) {
  struct Case {
    int saved;  // -100: nothing saved
    bool grenadeOwned;
    int marked;
    bool logged;
    int sound;  // what the save holds once read: out of range comes back as the nearest type
  };
  // A type that exists but is not owned moves only the marker: a saved 2 without the Grenade marks
  // the Pistol and stays 2. An index out of range is also repaired in the save: 6 becomes 5, the
  // Laser, and as that is not owned either, the marker again falls back to the Pistol.
  for (const Case& c : {Case{-100, false, kPistol, false, 0}, Case{kGrenade, true, kGrenade, false, kGrenade},
                        Case{kGrenade, false, kPistol, false, kGrenade}, Case{6, false, kPistol, true, kLaser},
                        Case{1000, true, kPistol, true, kLaser}, Case{-1, true, kPistol, true, kPistol}}) {
    SCOPED_TRACE(testing::Message() << "saved " << c.saved << (c.grenadeOwned ? ", grenade owned" : ""));
    TearDown();
    SetUp();
    if (c.saved != -100) SetInt(keys::kSelectedIndex, c.saved);
    if (c.grenadeOwned) SetInt(UnlockKey("GrenadeBullet"), 1);
    Open(0);
    EXPECT_EQ(Marked(), std::vector<int>{c.marked});
    EXPECT_EQ(shop().selectedBulletTypeSo, gm().bulletTypes[static_cast<std::size_t>(c.marked)]);
    // Only an index out of range is logged; a valid index of a type not owned passes silently.
    EXPECT_EQ(engine::log::Contains("(\"SelectedIndex\") was"), c.logged);
    if (c.saved != -100) {
      EXPECT_EQ(GetInt(keys::kSelectedIndex), c.sound);
    }
  }
}

TEST_F(ShopTest, SelectingAnOwnedTypeMovesTheMarkerAndSavesAtOnce) {
  SetInt(UnlockKey("ShotgunBullet"), 1);
  Open(0);
  OpenShop();
  TapOn(Cell(kShotgun).useButton);
  EXPECT_EQ(Marked(), std::vector<int>{kShotgun});
  EXPECT_EQ(GetInt(keys::kSelectedIndex), kShotgun);
  EXPECT_EQ(shop().selectedBulletTypeSo, gm().bulletTypes[kShotgun]);
  // Going back to the Pistol checks that the old marker is cleared too, since Marked() returns
  // every marker that shows.
  TapOn(Cell(kPistol).useButton);
  EXPECT_EQ(Marked(), std::vector<int>{kPistol});
  EXPECT_EQ(GetInt(keys::kSelectedIndex), kPistol);
}

TEST_F(ShopTest, SelectingTheSelectedTypeSavesTheSameIndexAgainAndKeepsTheMarker) {
  SetInt(keys::kSelectedIndex, kPistol);
  Open(0);
  OpenShop();
  ASSERT_EQ(Marked(), std::vector<int>{kPistol});
  SetInt(keys::kSelectedIndex, 4);  // changed behind the shop's back, so the save shows
  TapOn(Cell(kPistol).useButton);
  EXPECT_EQ(GetInt(keys::kSelectedIndex), kPistol);
  EXPECT_EQ(Marked(), std::vector<int>{kPistol});
  TapOn(Cell(kPistol).useButton);
  EXPECT_EQ(GetInt(keys::kSelectedIndex), kPistol);
  EXPECT_EQ(Marked(), std::vector<int>{kPistol});
}

TEST_F(ShopTest, ExactMoneyUnlocksTheTypeAndLeavesNothing) {
  Open(150);
  OpenShop();
  TapOn(Cell(kRifle).unlockButton);
  EXPECT_EQ(gm().money, 0);
  EXPECT_EQ(GetInt(keys::kMoney), 0);
  EXPECT_EQ(GetInt(UnlockKey("RifleBullet")), 1);
  EXPECT_TRUE(Cell(kRifle).isUnlocked);
  EXPECT_TRUE(UseShown(kRifle));
  EXPECT_FALSE(UnlockShown(kRifle));
  EXPECT_EQ(Marked(), std::vector<int>{kPistol}) << "buying does not select";
  EXPECT_EQ(shop().moneyText->text, "0");
}

TEST_F(ShopTest, TooLittleMoneyLeavesMoneySaveAndButtonAsTheyWere) {
  Open(149);
  OpenShop();
  const ShopButtonDisplay& rifle = Cell(kRifle);
  EXPECT_EQ(rifle.priceText->color, game::kUnaffordablePrice) << "the price shows it cannot be paid";
  // The owned type keeps its plain white button, so the look of a price out of reach does not
  // spread to types that need no payment.
  EXPECT_EQ(Cell(kPistol).useButton->gameObject().GetComponent<engine::ui::Image>()->color, glm::vec4(1.0f));
  // TapOn() insists on a visible button, so the unlock button must stay up even when the price
  // cannot be paid.
  TapOn(rifle.unlockButton);
  EXPECT_EQ(gm().money, 149);
  EXPECT_EQ(GetInt(keys::kMoney), 149);
  EXPECT_EQ(GetInt(UnlockKey("RifleBullet")), 0);
  EXPECT_FALSE(rifle.isUnlocked);
  EXPECT_TRUE(UnlockShown(kRifle));
  EXPECT_FALSE(UseShown(kRifle));
  EXPECT_EQ(rifle.priceText->text, "150");

  // Ten more coins pass the Rifle's 150 but not the Grenade's 300. Nothing in the shop is tapped
  // in between, so the colours have to follow the money on their own.
  PressKey(engine::input::Key::M);  // 159 coins: the price lights up while the shop is open
  EXPECT_EQ(rifle.priceText->color, game::kAffordablePrice);
  EXPECT_EQ(Cell(kGrenade).priceText->color, game::kUnaffordablePrice);
}

TEST_F(ShopTest, QuickTapsOnBuyPayOnce) {
  Open(1000);
  OpenShop();
  // Stored before the first tap, because the unlock button is hidden once the purchase goes
  // through.
  const glm::vec2 buy = CentreOf(Cell(kRocket).unlockButton->gameObject());
  TapAt(buy);
  TapAt(buy);  // lands on the use button that took its place
  // Calls the handler directly, as its button no longer shows. The type is owned by now, so the
  // money must stay at 1000 - 900 = 100.
  Cell(kRocket).OnUnlockClicked();
  EXPECT_EQ(gm().money, 100);
  EXPECT_EQ(GetInt(keys::kMoney), 100);
  EXPECT_EQ(Marked(), std::vector<int>{kRocket}) << "the second tap used it";
}

TEST_F(ShopTest, AButtonShownAndHiddenSeveralTimesAnswersEachClickOnce) {
  Open(1000);
  // Opens and closes the shop three times before the final opening: listeners added on each
  // showing and never removed would pile up to four per button.
  for (int i = 0; i < 3; ++i) {
    OpenShop();
    Tap("ShopCloseButton");
    EXPECT_FALSE(Shown(shop().panel));
  }
  OpenShop();
  ShopButtonDisplay& grenade = Cell(kGrenade);
  EXPECT_EQ(grenade.useButton->onClick.ListenerCount(), 1u);
  EXPECT_EQ(grenade.unlockButton->onClick.ListenerCount(), 1u);
  TapOn(grenade.unlockButton);
  EXPECT_EQ(gm().money, 700);
  // Sets the saved index to the Pistol, so the value read after the tap can only come from that
  // tap.
  SetInt(keys::kSelectedIndex, 0);
  TapOn(grenade.useButton);
  EXPECT_EQ(GetInt(keys::kSelectedIndex), kGrenade);
}

TEST_F(ShopTest, TapsWhileThePanelPopsInAreSafe) {
  Open(1000);
  OpenShop();
  // The pop scales the panel's first child, so its scale tells how far the animation has come.
  const engine::Transform& window = shop().panel->transform().GetChild(0);
  // Guards the test's premise: if the pop were already over, the taps below would not fall inside
  // it.
  ASSERT_LT(window.LocalScale().x, 0.999f) << "still popping in";
  TapOn(Cell(kRifle).unlockButton);
  EXPECT_EQ(gm().money, 850);
  Tap("ShopCloseButton");  // closed mid-pop
  EXPECT_FALSE(Shown(shop().panel));
  // Closing must finish the scaling at once, or the hidden window would keep the size it had when
  // it was interrupted.
  EXPECT_FLOAT_EQ(window.LocalScale().x, 1.0f);
  OpenShop();
  OpenShop();  // a second tap on the way lands on the open panel's dim
  // Long enough for the pop to end. Scale and dim must then rest at their final values, even
  // though the shop was tapped open twice.
  Seconds(0.5);
  EXPECT_TRUE(Shown(shop().panel));
  EXPECT_FLOAT_EQ(window.LocalScale().x, 1.0f);
  EXPECT_NEAR(shop().panel->GetComponent<engine::ui::Image>()->color.a, game::kPopupDimAlpha, 1e-5f);
  EXPECT_TRUE(UseShown(kRifle));
}

TEST_F(ShopTest, AnOpenPanelTakesTheTouchesOfTheStartScreen) {
  SetInt(keys::kFirstGamePlayed, 1);    // the upgrade buttons show
  SetInt("UpgradeButtoncompleted", 1);  // and their walk-through is done, so the start button shows too
  Open(1000);
  // The panel and both points are looked up before the shop covers the screen, so the same spots
  // can be tapped with it open and closed.
  const engine::Ref<engine::GameObject> startPanel = Find("StartPanel");
  const glm::vec2 startAt = CentreOf(*Find("StartButton"));
  // The lower edge of the time upgrade, below the shop's window.
  const engine::ui::Rect upgrade = gm().upgradeManager->timeButtonDisplay->upgradeButton->gameObject()
                                       .GetComponent<engine::ui::RectTransform>()
                                       ->ScreenRect();
  const glm::vec2 upgradeAt{upgrade.Center().x, upgrade.min.y + 5.0f};
  const engine::Ref<engine::GameObject> window = &shop().panel->transform().GetChild(0).gameObject();
  OpenShop();
  Seconds(0.5);
  // The upgrade point has to lie outside the window; otherwise the test would not show that the
  // dim area around it takes touches too.
  ASSERT_FALSE(window->GetComponent<engine::ui::RectTransform>()->Contains(upgradeAt));
  for (glm::vec2 at : {startAt, upgradeAt}) TapAt(at);
  EXPECT_TRUE(startPanel->ActiveSelf()) << "the start button did not fire";
  // Starting the level sends one event, as the end of the test shows, so an empty list confirms
  // that the start button stayed silent.
  EXPECT_TRUE(engine::analytics::SentThisRun().empty());
  EXPECT_EQ(gm().money, 1000) << "nothing was bought";
  Tap("ShopCloseButton");
  // Repeats the tap at the same point with the shop closed. The money drops by 50, which proves
  // that the point does hit the upgrade button.
  TapAt(upgradeAt);
  EXPECT_EQ(gm().money, 950) << "with the shop closed the upgrade answers";
  TapAt(startAt);
  EXPECT_FALSE(startPanel->ActiveSelf());
  EXPECT_EQ(engine::analytics::SentThisRun().size(), 1u);
}

TEST_F(ShopTest, ASecondShopInTheSceneRemovesItself) {
  Open(0);
  ShopDisplay* first = &shop();
  engine::GameObject& extra = runtime->ActiveScene()->CreateObject("ExtraShop");
  // A Ref notices when its component is destroyed, so it can be tested after the frame in which
  // the duplicate removes itself.
  engine::Ref<ShopDisplay> second = &extra.AddComponent<ShopDisplay>();
  Frames(1);
  EXPECT_FALSE(second);
  EXPECT_EQ(ShopDisplay::instance.Get(), first);
}

}  // namespace
