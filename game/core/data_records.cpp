#include <algorithm>

#include "engine/prefs/prefs.h"
#include "game/core/bullet_type_so.h"
#include "game/core/game_manager.h"
#include "game/core/prefs_keys.h"
#include "game/core/purchasable_so.h"

namespace game {
namespace {

// Both record kinds buy the same way: pay through the game manager, then remember it.
bool PayAndUnlock(const std::string& itemName, int price) {
  GameManager* gm = GameManager::instance.Get();
  if (!gm || !gm->ChangeMoney(false, price)) return false;
  engine::prefs::SetInt(keys::Built(itemName, keys::kUnlockedSuffix), 1);
  return true;
}

bool IsOwned(bool authoredUnlocked, const std::string& itemName) {
  const bool stored = engine::prefs::GetInt(keys::Built(itemName, keys::kUnlockedSuffix)) == 1;
  if (authoredUnlocked && !stored) {
    // Authored as owned: record it as a purchase that costs nothing. Charging the price here would take
    // coins on every ownership check.
    PayAndUnlock(itemName, 0);
    return true;
  }
  return authoredUnlocked || stored;
}

}  // namespace

bool BulletTypeSO::IsUnlocked() { return IsOwned(isUnlocked, itemName); }
bool BulletTypeSO::Unlock() { return PayAndUnlock(itemName, priceToUnlock); }

bool PurchasableSO::IsUnlocked() { return IsOwned(isUnlocked, itemName); }
bool PurchasableSO::Unlock() { return PayAndUnlock(itemName, priceToUnlock); }

int PurchasableSO::GetUpgradeLevel() const {
  return engine::prefs::GetInt(keys::Built(itemName, keys::kUpgradeLevelSuffix));
}

void PurchasableSO::ResetUpgradeLevel() { engine::prefs::SetInt(keys::Built(itemName, keys::kUpgradeLevelSuffix), 0); }

bool PurchasableSO::Upgrade() {
  const int level = GetUpgradeLevel();
  // With L prices the highest level is L - 1, whose price is never charged. The panel stops offering the
  // upgrade there; a direct call or a damaged save must not go past it either.
  if (level < 0 || level >= static_cast<int>(pricesToUpgradeByLevel.size()) - 1) return false;
  GameManager* gm = GameManager::instance.Get();
  if (!gm || !gm->ChangeMoney(false, pricesToUpgradeByLevel[static_cast<std::size_t>(level)])) return false;
  engine::prefs::SetInt(keys::Built(itemName, keys::kUpgradeLevelSuffix), level + 1);
  return true;
}

float PurchasableSO::CurrentValue() const {
  if (valuesByLevel.empty()) return 0.0f;
  const int last = static_cast<int>(valuesByLevel.size()) - 1;
  return valuesByLevel[static_cast<std::size_t>(std::clamp(GetUpgradeLevel(), 0, last))];
}

}  // namespace game
