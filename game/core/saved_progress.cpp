/*
 * Pulls saved integers back into their allowed range and writes the corrected value to the
 * preference store, so that later readers get a usable one. CheckSavedProgress runs
 * CheckSavedLevel itself.
 */
#include "game/core/saved_progress.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "game/core/prefs_keys.h"

namespace game {
namespace {

// Puts the int under `key` into [low, high] when it lies outside.
void Clamp(std::string_view key, int low, int high, const char* what) {
  // A key that was never saved stays absent.
  if (!engine::prefs::Store().HasKey(key)) return;
  const int saved = engine::prefs::GetInt(key);
  // std::clamp needs a low bound not above the high one, hence the inner max. With three weapons
  // and a saved index of 7, the range is 0 to 2 and the result is 2.
  const int sound = std::clamp(saved, low, std::max(low, high));
  if (saved == sound) return;
  engine::log::Warn("save", "the saved " + std::string(what) + " (\"" + std::string(key) + "\") was " +
                                std::to_string(saved) + ", out of range; it is " + std::to_string(sound) + " now");
  engine::prefs::SetInt(key, sound);
}

constexpr int kMax = 2147483647;

int LastIndex(std::size_t size) { return static_cast<int>(size) - 1; }

}  // namespace

void CheckSavedLevel() { Clamp(keys::kLevel, 0, kMax, "level counter"); }

void CheckSavedProgress(const std::vector<PurchasableSO*>& weapons, const std::vector<PurchasableSO*>& upgrades,
                        const std::vector<BulletTypeSO*>& bulletTypes) {
  CheckSavedLevel();
  Clamp(keys::kMoney, 0, kMax, "money");
  Clamp(keys::kPendingReward, 0, kMax, "unclaimed reward");
  // An empty list has no valid index, so the saved value is left alone.
  if (!weapons.empty()) Clamp(keys::kUsingIndex, 0, LastIndex(weapons.size()), "weapon in use");
  if (!bulletTypes.empty()) Clamp(keys::kSelectedIndex, 0, LastIndex(bulletTypes.size()), "selected bullet type");
  for (const PurchasableSO* upgrade : upgrades)
    if (upgrade && !upgrade->pricesToUpgradeByLevel.empty())
      Clamp(keys::Built(upgrade->itemName, keys::kUpgradeLevelSuffix), 0,
            LastIndex(upgrade->pricesToUpgradeByLevel.size()), "upgrade level");
}

}  // namespace game
