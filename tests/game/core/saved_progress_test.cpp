// Saved values out of range (a damaged or hand-edited save) are read back as
// the nearest sound value, one log line each; sound and absent ones are left
// alone.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "engine/prefs/preference_store.h"
#include "engine/prefs/prefs.h"
#include "game/core/prefs_keys.h"
#include "game/core/saved_progress.h"

namespace {

namespace keys = game::keys;

// Keeps the sample data as members because Check() passes pointers to them, so they have to
// outlive each call.
class SavedProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::SetEcho(false);
    // The log outlives a single test, so old entries would be counted by Warnings().
    engine::log::Clear();
    engine::prefs::Install(engine::PreferenceStore::InMemory());
    time.itemName = "TIME";
    // Three entries make levels 0 to 2 valid, which is why a saved "TIMElevel" of 3 is expected
    // back as 2.
    time.pricesToUpgradeByLevel = {10, 20, 40};
    time.valuesByLevel = {0, 5, 10};
    for (auto& w : weapons) w.pricesToUpgradeByLevel = {0};
  }
  void TearDown() override { engine::log::SetEcho(true); }
  // The list sizes set the upper bounds: three weapons cap the using index at 2, two bullet types
  // cap the selected index at 1.
  void Check() { game::CheckSavedProgress({&weapons[0], &weapons[1], &weapons[2]}, {&time}, {&types[0], &types[1]}); }
  int Warnings() const {
    int n = 0;
    for (const auto& e : engine::log::Entries()) n += e.level == engine::log::Level::Warning;
    return n;
  }

  game::PurchasableSO weapons[3];
  game::PurchasableSO time;
  game::BulletTypeSO types[2];
};

TEST_F(SavedProgressTest, OutOfRangeValuesComeBackSound) {
  struct Case {
    std::string key;
    int saved, sound;
  };
  const Case cases[] = {
      {std::string(keys::kLevel), -4, 0},
      {std::string(keys::kMoney), -250, 0},
      {std::string(keys::kPendingReward), -1, 0},
      {std::string(keys::kUsingIndex), 7, 2},
      {std::string(keys::kUsingIndex), -1, 0},
      {std::string(keys::kSelectedIndex), 2, 1},
      {"TIMElevel", 3, 2},
      {"TIMElevel", -2, 0},
      {std::string(keys::kLevel), 12, 12},
      {std::string(keys::kMoney), 90, 90},
      {std::string(keys::kUsingIndex), 2, 2},
      {"TIMElevel", 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key + " = " + std::to_string(c.saved));
    // Each row needs its own empty store. Otherwise a value left by an earlier row would still be
    // there to be checked and could change the warning count.
    engine::prefs::Install(engine::PreferenceStore::InMemory());
    engine::log::Clear();
    engine::prefs::SetInt(c.key, c.saved);
    Check();
    EXPECT_EQ(engine::prefs::GetInt(c.key), c.sound);
    // Rows whose saved and sound values are equal are the sound ones and must stay silent; a
    // corrected value logs exactly one warning.
    EXPECT_EQ(Warnings(), c.saved == c.sound ? 0 : 1);
  }
}

TEST_F(SavedProgressTest, ANewPlayersEmptySaveGainsNoKeys) {
  Check();
  // HasKey tells a key that was never written from one written as 0, which comparing values could
  // miss.
  for (std::string_view key : {keys::kLevel, keys::kMoney, keys::kUsingIndex, keys::kSelectedIndex})
    EXPECT_FALSE(engine::prefs::Store().HasKey(key)) << key;
  EXPECT_EQ(Warnings(), 0);
}

}  // namespace
