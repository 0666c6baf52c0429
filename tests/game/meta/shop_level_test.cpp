// The shop and the weapon panel as a player meets them: a level scene built by the game's own builder, finger
// taps, then a reload of the scene and a restart of the game on the same save file.
#include <gtest/gtest.h>

#include "engine/prefs/preference_store.h"
#include "shop_panels_fixture.h"
#include "support/scratch_dir.h"

namespace {

using engine::prefs::GetInt;
using testing_support::UnlockKey;
namespace keys = game::keys;

constexpr int kRifle = 1;
constexpr int kRepeater = 1;

class ShopLevelTest : public testing_support::ShopPanelsTest {
 protected:
  // What a player sees after buying and choosing the Rifle and the Repeater with 1000 coins.
  void ExpectBoughtAndChosen() {
    EXPECT_EQ(gm().money, 1000 - 150 - 800);
    EXPECT_EQ(GetInt(keys::kSelectedIndex), kRifle);
    EXPECT_EQ(GetInt(keys::kUsingIndex), kRepeater);
    OpenShop();
    EXPECT_TRUE(Shown(Cell(kRifle).useButton));
    EXPECT_FALSE(Shown(Cell(kRifle).unlockButton));
    EXPECT_EQ(Marked(), std::vector<int>{kRifle});
    Tap("ShopCloseButton");
    OpenInventory();
    EXPECT_EQ(inventory().currentIndex, kRepeater);
    EXPECT_EQ(inventory().useButtonText->text, "IN USE");
    EXPECT_EQ(inventory().noteText->text, "") << "carried since this scene started";
    Tap("InventoryCloseButton");
  }

  void BuyAndChoose() {
    Open(1000);
    OpenShop();
    TapOn(Cell(kRifle).unlockButton);
    TapOn(Cell(kRifle).useButton);
    Tap("ShopCloseButton");
    OpenInventory();
    TapOn(inventory().nextButton);
    TapOn(inventory().purchaseButton);
    TapOn(inventory().useButton);
    Tap("InventoryCloseButton");
  }
};

TEST_F(ShopLevelTest, PurchasesAndChoicesShowTheSameAfterTheSceneLoadsAgain) {
  BuyAndChoose();
  gm().LoadSameLevel();
  Frames(2);
  ExpectBoughtAndChosen();
  Tap("StartButton");
  EXPECT_EQ(Find("StartPanel"), nullptr) << "the level starts as before";
}

TEST_F(ShopLevelTest, PurchasesAndChoicesSurviveARestartOfTheGame) {
  ScratchDir saves;
  engine::prefs::Install(engine::PreferenceStore::Open(saves.Path()));
  BuyAndChoose();

  runtime.reset();
  engine::prefs::Install(engine::PreferenceStore::Open(saves.Path()));
  LoadGame();
  StartLevelScene(1);
  Frames(1);
  ExpectBoughtAndChosen();
  EXPECT_EQ(GetInt(UnlockKey("RifleBullet")), 1);
  EXPECT_EQ(GetInt(UnlockKey("Repeater")), 1);
}

}  // namespace
