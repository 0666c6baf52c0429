// The weapon panel on the shipped level 1 and the shipped weapons: Blaster (owned from the start), Repeater 800,
// Cannon 2000 coins.
#include <gtest/gtest.h>

#include <string>

#include "game/player/player.h"
#include "shop_panels_fixture.h"
#include "support/scratch_dir.h"

namespace {

using engine::prefs::GetInt;
using engine::prefs::SetInt;
using game::InventoryManager;
using testing_support::UnlockKey;
namespace keys = game::keys;

// Drives the weapon panel with simulated taps and checks what the panel shows, what the
// preferences hold and how much money is left. Tests seed the preferences first and then call
// Open(), which writes the money and loads the level, because the scene reads the saved choice as
// it starts. The enumerators serve as indexes into the panel's pictures, the hero's weapons and
// the saved kUsingIndex, so their order has to match all three.
enum Weapon { kBlaster, kRepeater, kCannon };

class InventoryTest : public testing_support::ShopPanelsTest {
 protected:
  bool UseShown() const { return Shown(inventory().useButton); }
  bool PurchaseShown() const { return Shown(inventory().purchaseButton); }
  // The weapon pictures that show.
  std::vector<int> PicturesShown() const {
    // Collects every visible picture instead of stopping at the first, so comparing with a
    // one-element vector also fails when two pictures show at once.
    std::vector<int> out;
    for (std::size_t i = 0; i < inventory().weapons.size(); ++i)
      if (Shown(inventory().weapons[i])) out.push_back(static_cast<int>(i));
    return out;
  }
  void Next() { TapOn(inventory().nextButton); }
  void Previous() { TapOn(inventory().previousButton); }
  // Finds the index by object identity, since the hero exposes the current weapon and not its
  // number. The -1 for no match equals no enumerator, so it cannot pass for the Blaster.
  int CarriedWeapon() const {
    const game::Player& hero = *gm().player;
    for (std::size_t i = 0; i < hero.weapons.size(); ++i)
      if (hero.weapons[i].Get() == hero.CurrentWeapon()) return static_cast<int>(i);
    return -1;
  }
};

TEST_F(InventoryTest, BrowsingShowsEachWeaponWithUseWhenOwnedAndItsPriceWhenNot) {
  Open(1000);
  OpenInventory();
  struct Step {
    bool next;
    int shown;
    const char* name;
    bool owned;
    const char* price;
  };
  const InventoryManager& panel = inventory();
  // The page text counts from 1 while the index counts from 0: the Cannon, index 2, must read
  // "3/3".
  auto check = [&](int shown, const char* name, bool owned, const char* price) {
    EXPECT_EQ(panel.currentIndex, shown);
    EXPECT_EQ(PicturesShown(), std::vector<int>{shown});
    EXPECT_EQ(panel.weaponNameText->text, name);
    EXPECT_EQ(panel.pageText->text, std::to_string(shown + 1) + "/3");
    EXPECT_EQ(UseShown(), owned);
    EXPECT_EQ(PurchaseShown(), !owned);
    EXPECT_EQ(Shown(panel.lockBadge), !owned);
    // The price text is compared only while the weapon is for sale, so the empty prices in the
    // owned steps are placeholders and not expectations.
    if (!owned) {
      EXPECT_EQ(panel.purchasePriceText->text, price);
    }
  };
  SCOPED_TRACE("opened");
  check(kBlaster, "BLASTER", true, "");
  EXPECT_EQ(panel.useButtonText->text, "IN USE");
  EXPECT_FALSE(panel.useButton->interactable) << "the weapon in use";
  // Three steps forward and three back cross the end of the list both ways: 0, 1, 2, 0 and then 2,
  // 1, 0.
  for (const Step& s : {Step{true, kRepeater, "REPEATER", false, "800"}, Step{true, kCannon, "CANNON", false, "2000"},
                        Step{true, kBlaster, "BLASTER", true, ""}, Step{false, kCannon, "CANNON", false, "2000"},
                        Step{false, kRepeater, "REPEATER", false, "800"}, Step{false, kBlaster, "BLASTER", true, ""}}) {
    SCOPED_TRACE(testing::Message() << (s.next ? "next to " : "previous to ") << s.name);
    s.next ? Next() : Previous();
    check(s.shown, s.name, s.owned, s.price);
  }
  EXPECT_EQ(GetInt(keys::kUsingIndex), kBlaster) << "browsing changes nothing saved";
  EXPECT_EQ(gm().money, 1000);
}

TEST_F(InventoryTest, PurchaseUnlocksWithExactMoneyAndNotWithLess) {
  // One coin short of the Repeater's price, then exactly the price, to pin the comparison at its
  // edge.
  for (int money : {799, 800}) {
    SCOPED_TRACE(money);
    // The fixture is rebuilt by hand inside the loop so the second amount does not run on the
    // scene and save left by the first.
    TearDown();
    SetUp();
    Open(money);
    OpenInventory();
    Next();
    EXPECT_EQ(inventory().purchasePriceText->color, money >= 800 ? game::kAffordablePrice : game::kUnaffordablePrice);
    TapOn(inventory().purchaseButton);
    const bool bought = money == 800;
    EXPECT_EQ(gm().money, bought ? 0 : money);
    EXPECT_EQ(GetInt(keys::kMoney), bought ? 0 : money);
    EXPECT_EQ(GetInt(UnlockKey("Repeater")), bought ? 1 : 0);
    EXPECT_EQ(UseShown(), bought);
    EXPECT_EQ(PurchaseShown(), !bought);
    EXPECT_EQ(Shown(inventory().lockBadge), !bought);
    EXPECT_EQ(GetInt(keys::kUsingIndex), kBlaster) << "buying does not equip";
    if (bought) {
      EXPECT_EQ(inventory().useButtonText->text, "USE");
    }
  }
}

TEST_F(InventoryTest, QuickTapsOnPurchasePayOnce) {
  Open(5000);
  OpenInventory();
  Previous();  // the Cannon
  // The point is taken once, before the first tap: after the purchase the button is hidden, and
  // TapOn() would fail on it.
  const glm::vec2 buy = CentreOf(inventory().purchaseButton->gameObject());
  TapAt(buy);
  TapAt(buy);  // lands on the use button that took its place
  // Calls the purchase directly, since its button is gone by now. 5000 - 2000 leaves 3000; paying
  // again would leave 1000.
  inventory().PurchaseSelected();
  EXPECT_EQ(gm().money, 3000);
  EXPECT_EQ(GetInt(keys::kUsingIndex), kCannon) << "the second tap used it";
}

TEST_F(InventoryTest, UseEquipsTheShownWeaponFromTheNextSceneOn) {
  // Ownership is seeded through the unlock key, so the test needs no money and no purchase.
  SetInt(UnlockKey("Repeater"), 1);
  Open(0);
  OpenInventory();
  Next();
  EXPECT_EQ(inventory().useButtonText->text, "USE");
  EXPECT_EQ(inventory().noteText->text, "");
  TapOn(inventory().useButton);
  EXPECT_EQ(GetInt(keys::kUsingIndex), kRepeater);
  EXPECT_EQ(inventory().useButtonText->text, "IN USE");
  EXPECT_EQ(inventory().noteText->text, "EQUIPPED FROM NEXT ROUND");
  EXPECT_EQ(CarriedWeapon(), kBlaster) << "this scene's hero keeps its weapon";
  // The hero still carries the Blaster, yet its button offers USE again: the label follows the
  // saved choice, not the weapon in hand.
  Previous();
  EXPECT_EQ(inventory().useButtonText->text, "USE");
  EXPECT_EQ(inventory().noteText->text, "");

  // The runtime exists by now, so this call reloads the level, and the new hero takes up the saved
  // choice.
  Open(0);
  EXPECT_EQ(CarriedWeapon(), kRepeater);
  OpenInventory();
  EXPECT_EQ(inventory().currentIndex, kRepeater) << "the panel opens on the weapon in hand";
  EXPECT_EQ(inventory().useButtonText->text, "IN USE");
  EXPECT_EQ(inventory().noteText->text, "");
  Previous();
  TapOn(inventory().useButton);
  EXPECT_EQ(GetInt(keys::kUsingIndex), kBlaster) << "the weapon owned from the start can be taken again";
}

TEST_F(InventoryTest, UseOfAWeaponNotOwnedDoesNothing) {
  Open(5000);
  OpenInventory();
  Next();
  // Called directly because the use button is hidden for a weapon not owned, so no tap could reach
  // this path.
  inventory().UseSelected();
  EXPECT_EQ(GetInt(keys::kUsingIndex), kBlaster);
  EXPECT_EQ(gm().money, 5000);
}

TEST_F(InventoryTest, AWeaponHandedOverByTheRewardIsOwnedAndStaysSoAfterSwitchingAway) {
  SetInt(keys::kUsingIndex, kRepeater);  // raised by the level-end reward, never bought
  Open(0);
  OpenInventory();
  EXPECT_EQ(inventory().currentIndex, kRepeater);
  EXPECT_TRUE(UseShown());
  EXPECT_EQ(inventory().useButtonText->text, "IN USE");
  Previous();
  TapOn(inventory().useButton);
  EXPECT_EQ(GetInt(keys::kUsingIndex), kBlaster);
  // The test never wrote this key. The game has to record the ownership itself, because the saved
  // index, the only trace of it so far, now names the Blaster.
  EXPECT_EQ(GetInt(UnlockKey("Repeater")), 1);
  Next();
  EXPECT_TRUE(UseShown());
  EXPECT_FALSE(PurchaseShown());
  EXPECT_EQ(gm().money, 0);
}

TEST_F(InventoryTest, ASavedWeaponIndexNamingNoWeaponReadsAsTheNearestWeapon) {
  struct Case {
    int saved, sound;
  };
  // With three weapons the valid range is 0 to 2: 3 and 17 come back as 2, and -1 as 0.
  for (const Case& c : {Case{3, kCannon}, Case{17, kCannon}, Case{-1, kBlaster}}) {
    SCOPED_TRACE(c.saved);
    TearDown();
    SetUp();
    SetInt(keys::kUsingIndex, c.saved);
    Open(0);
    OpenInventory();
    EXPECT_EQ(GetInt(keys::kUsingIndex), c.sound);
    EXPECT_EQ(inventory().currentIndex, c.sound) << "the panel opens on the weapon in use";
    EXPECT_EQ(inventory().useButtonText->text, "IN USE");
    EXPECT_TRUE(engine::log::Contains("(\"usingIndex\") was"));
  }
}

TEST_F(InventoryTest, QuickArrowTapsAreEachCountedAndClosingSettlesThePicture) {
  Open(0);
  OpenInventory();
  Next();
  // Makes sure the next tap really lands in the middle of a change; otherwise the test would not
  // cover quick taps.
  ASSERT_TRUE(inventory().IsChanging());
  Next();
  EXPECT_EQ(inventory().currentIndex, kCannon);
  Tap("InventoryCloseButton");
  EXPECT_FALSE(Shown(inventory().panel));
  EXPECT_FALSE(inventory().IsChanging());
  // Closing must restore the full scale of every picture, including hidden ones, or a picture
  // caught mid-change would come back at the wrong size.
  for (const auto& picture : inventory().weapons) EXPECT_FLOAT_EQ(picture->transform().LocalScale().x, 1.0f);
  OpenInventory();
  // Reopening goes back to the weapon in use and forgets the browsing, which had stopped at the
  // Cannon.
  EXPECT_EQ(inventory().currentIndex, kBlaster);
  Seconds(0.5);
  EXPECT_FALSE(inventory().IsChanging());
}

TEST_F(InventoryTest, ASecondInventoryInTheSceneRemovesItself) {
  Open(0);
  InventoryManager* first = &inventory();
  engine::GameObject& extra = runtime->ActiveScene()->CreateObject("ExtraInventory");
  // Held in a Ref because the component is expected to be destroyed within the next frame; the Ref
  // then tests false, where a plain reference would dangle.
  engine::Ref<InventoryManager> second = &extra.AddComponent<InventoryManager>();
  Frames(1);
  EXPECT_FALSE(second);
  EXPECT_EQ(InventoryManager::instance.Get(), first);
}

}  // namespace
