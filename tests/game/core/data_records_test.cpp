// Bullet types and purchasable items: ownership, purchases, upgrade levels and
// the bullet counter, paid through a game manager in a bare scene.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/scratch_dir.h"

#include "engine/prefs/preference_store.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/scene.h"
#include "game/core/bullet_type_so.h"
#include "game/core/game_manager.h"
#include "game/core/prefs_keys.h"
#include "game/core/purchasable_so.h"

namespace {

using engine::prefs::GetInt;
using engine::prefs::SetInt;
namespace keys = game::keys;

// Tells a key that was written from one that never was. GetInt can't do that, since an absent key
// also reads as 0.
bool Stored(const std::string& key) { return engine::prefs::Store().HasKey(key); }

// A registered game manager is all the purchase operations need.
class RecordsTest : public ::testing::Test {
 protected:
  // The store goes in before the manager wakes, so each test starts from empty preferences. The
  // records are never handed a manager, which is why the test insists that the static instance is
  // this one before any purchase runs.
  void SetUp() override {
    engine::prefs::Install(engine::PreferenceStore::InMemory());
    manager = &scene.CreateObject("GameManager").AddComponent<game::GameManager>();
    scene.Awaken();
    ASSERT_EQ(game::GameManager::instance.Get(), manager);
  }
  // The balance exists twice, in the manager's field and under the money key. Both are set
  // together so that a later check of either one can't pass or fail on a stale value.
  void SetBalance(int coins) {
    manager->money = coins;
    SetInt(keys::kMoney, coins);
  }

  // The scene owns the manager, so the raw pointer below is good only as long as this scene lives.
  engine::Scene scene{"Records"};
  game::GameManager* manager = nullptr;
};

// Both record kinds own and buy the same way.
template <class Record>
class OwnershipTest : public RecordsTest {
 protected:
  // The name is also the prefix of the stored key: "Starter" is looked up as "StarterIsUnlocked".
  // A test that changes the name must change the keys it reads as well.
  static Record Make(std::string name, bool authoredUnlocked, int price) {
    Record r;
    r.itemName = std::move(name);
    r.isUnlocked = authoredUnlocked;
    r.priceToUnlock = price;
    return r;
  }
};
using RecordKinds = ::testing::Types<game::BulletTypeSO, game::PurchasableSO>;
// Each typed test below runs once for each record kind. The fixture base depends on the type
// parameter, so its members must be reached through this->.
TYPED_TEST_SUITE(OwnershipTest, RecordKinds);

// The price of 500 is far above the 30 coins held, so success there shows that the authored flag
// bypasses the price check instead of merely passing it.
TYPED_TEST(OwnershipTest, AuthoredUnlockedIsOwnedThroughAFreePurchase) {
  for (int price : {0, 500}) {
    SCOPED_TRACE(price);
    // A fresh store shows whether the free purchase writes the balance.
    engine::prefs::Install(engine::PreferenceStore::InMemory());
    // Only the field is set, not the stored key. If the money key exists afterwards, the purchase
    // must have written it.
    this->manager->money = 30;
    auto item = this->Make("Starter", true, price);
    EXPECT_TRUE(item.IsUnlocked());
    EXPECT_EQ(GetInt("StarterIsUnlocked"), 1);
    EXPECT_TRUE(Stored(std::string(keys::kMoney))) << "the unchanged balance is written";
    EXPECT_EQ(GetInt(keys::kMoney), 30);
    EXPECT_EQ(this->manager->money, 30) << "nothing is charged";
    EXPECT_TRUE(item.IsUnlocked());
    EXPECT_EQ(this->manager->money, 30) << "later checks charge nothing either";
  }
}

// Ownership is an exact comparison with 1, not a test for non-zero: stored values of 2 and -1 both
// leave the item locked.
TYPED_TEST(OwnershipTest, OnlyAStoredOneUnlocks) {
  struct Case {
    bool store;
    int value;
    bool unlocked;
  };
  for (const Case& c : {Case{false, 0, false}, Case{true, 0, false}, Case{true, 1, true}, Case{true, 2, false},
                        Case{true, -1, false}}) {
    SCOPED_TRACE(testing::Message() << "stored " << c.store << " value " << c.value);
    engine::prefs::Install(engine::PreferenceStore::InMemory());
    if (c.store) SetInt("RifleIsUnlocked", c.value);
    auto item = this->Make("Rifle", false, 150);
    EXPECT_EQ(item.IsUnlocked(), c.unlocked);
    EXPECT_EQ(GetInt("RifleIsUnlocked"), c.store ? c.value : 0) << "asking never writes";
  }
}

// The balances 49 and 50 sit on either side of the price of 50. A refusal must leave no unlock key
// behind, while an exact balance is enough and ends at 0.
TYPED_TEST(OwnershipTest, UnlockNeedsTheFullPriceAndSurvivesARestart) {
  ScratchDir dir;
  engine::prefs::Install(engine::PreferenceStore::Open(dir.Path()));
  auto item = this->Make("Grenade", false, 50);

  this->SetBalance(49);
  EXPECT_FALSE(item.Unlock());
  EXPECT_FALSE(item.IsUnlocked());
  EXPECT_FALSE(Stored("GrenadeIsUnlocked"));
  EXPECT_EQ(this->manager->money, 49);
  EXPECT_EQ(GetInt(keys::kMoney), 49);

  this->SetBalance(50);
  EXPECT_TRUE(item.Unlock());
  EXPECT_EQ(this->manager->money, 0);
  EXPECT_EQ(GetInt(keys::kMoney), 0);
  EXPECT_TRUE(item.IsUnlocked());

  // Close the file, then open it again as the next launch would.
  engine::prefs::Install(engine::PreferenceStore::InMemory());
  // The same item object reads as locked once another store is installed, so ownership lives in
  // the store and is not cached in the record.
  EXPECT_FALSE(item.IsUnlocked());
  engine::prefs::Install(engine::PreferenceStore::Open(dir.Path()));
  EXPECT_TRUE(item.IsUnlocked());
  EXPECT_EQ(GetInt(keys::kMoney), 0);
  // Moves off the file-backed store before the scratch directory goes out of scope at the end of
  // the test.
  engine::prefs::Install(engine::PreferenceStore::InMemory());
}

// There is one more value than there are prices, because level 0 already has a value. The level is
// stored under the item name plus "level", here "TIMElevel".
class UpgradeTest : public RecordsTest {
 protected:
  UpgradeTest() {
    item.itemName = "TIME";
    item.pricesToUpgradeByLevel = {100, 200, 300};
    item.valuesByLevel = {0.0f, 5.0f, 10.0f, 15.0f};
  }
  game::PurchasableSO item;
};

// Level 0 costs 100 and level 1 costs 200, so 1000 coins drop to 900 and then to 700, while the
// value moves from 0 to 5 to 10.
TEST_F(UpgradeTest, ChargesThePriceOfTheCurrentLevelAndStoresTheNext) {
  SetBalance(1000);
  EXPECT_EQ(item.GetUpgradeLevel(), 0);
  EXPECT_FLOAT_EQ(item.CurrentValue(), 0.0f);

  EXPECT_TRUE(item.Upgrade());
  EXPECT_EQ(manager->money, 900);
  EXPECT_EQ(GetInt(keys::kMoney), 900);
  EXPECT_EQ(GetInt("TIMElevel"), 1);
  EXPECT_FLOAT_EQ(item.CurrentValue(), 5.0f);

  EXPECT_TRUE(item.Upgrade());
  EXPECT_EQ(manager->money, 700);
  EXPECT_EQ(item.GetUpgradeLevel(), 2);
  EXPECT_FLOAT_EQ(item.CurrentValue(), 10.0f);
}

TEST_F(UpgradeTest, ABalanceShortOfThePriceChangesNothing) {
  SetBalance(99);
  EXPECT_FALSE(item.Upgrade());
  EXPECT_FALSE(Stored("TIMElevel"));
  EXPECT_EQ(manager->money, 99);
  EXPECT_EQ(GetInt(keys::kMoney), 99);
}

// A reset writes level 0 and does not remove the key, so the key is still present and the next
// purchase uses the first price.
TEST_F(UpgradeTest, AfterAResetTheFirstPriceIsChargedAgain) {
  SetBalance(1000);
  ASSERT_TRUE(item.Upgrade());
  ASSERT_TRUE(item.Upgrade());
  item.ResetUpgradeLevel();
  EXPECT_EQ(item.GetUpgradeLevel(), 0);
  EXPECT_TRUE(Stored("TIMElevel"));
  EXPECT_TRUE(item.Upgrade());
  EXPECT_EQ(manager->money, 600);  // 100 + 200, then 100 again
  EXPECT_EQ(item.GetUpgradeLevel(), 1);
}

// The balance of 1000 covers any price, so a refusal can only come from the level. GetUpgradeLevel
// returns the stored number untouched, while CurrentValue limits it to the four values: 9 reads
// the entry at index 3, and -1 reads the one at index 0.
TEST_F(UpgradeTest, NothingIsSoldPastTheLastLevelAndADamagedLevelReadsAClampedValue) {
  struct Case {
    int storedLevel;
    float value;
  };
  // Three prices: level 2 is the last, and its price is never charged.
  for (const Case& c : {Case{2, 10.0f}, Case{3, 15.0f}, Case{9, 15.0f}, Case{-1, 0.0f}}) {
    SCOPED_TRACE(c.storedLevel);
    SetBalance(1000);
    SetInt("TIMElevel", c.storedLevel);
    EXPECT_FALSE(item.Upgrade());
    EXPECT_EQ(item.GetUpgradeLevel(), c.storedLevel);
    EXPECT_EQ(manager->money, 1000);
    EXPECT_FLOAT_EQ(item.CurrentValue(), c.value);
  }
}

// Two bullets and three shots run 2, 1, 0, 0. The last pair of calls shows that a reset clears a
// count that was not already zero.
TEST(BulletCountTest, FiringNeverTakesTheCountBelowZero) {
  game::BulletTypeSO type;
  type.FireOneBullet();
  EXPECT_EQ(type.collectedCount, 0);
  type.IncreaseCount();
  type.IncreaseCount();
  for (int i = 0; i < 3; ++i) type.FireOneBullet();
  EXPECT_EQ(type.collectedCount, 0);
  type.IncreaseCount();
  type.ResetCount();
  EXPECT_EQ(type.collectedCount, 0);
}

}  // namespace
