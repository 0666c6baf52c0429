// PurchasableSO: an item bought with coins (a weapon) or upgraded level by
// level (time, size and power upgrades). Data asset from content/purchasables.json.
//
// Saved state: itemName + "IsUnlocked" (1 once bought) and itemName + "level"
// (the upgrade level, an index into both lists).
#pragma once

#include <string>
#include <vector>

namespace game {

struct PurchasableSO {
  std::string itemName;
  bool isUnlocked = false;
  int priceToUnlock = 0;
  std::string fillImage;                    // weapon-reward fill picture
  std::string backgroundImage;              // weapon-reward background picture
  std::vector<int> pricesToUpgradeByLevel;  // entry k: price from level k to k + 1
  std::vector<float> valuesByLevel;         // entry k: the effect at level k

  bool IsUnlocked();
  bool Unlock();
  bool Upgrade();
  int GetUpgradeLevel() const;
  void ResetUpgradeLevel();
  // The effect at the stored level, clamped to the authored list so a damaged save cannot read past it.
  float CurrentValue() const;
};

}  // namespace game
