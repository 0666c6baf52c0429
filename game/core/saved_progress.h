// Saved progress read back soundly: values a damaged or hand-edited save may
// hold out of range are put back to the nearest sound value, one log line
// each, before anything of the scene reads them.
#pragma once

#include <vector>

#include "game/core/bullet_type_so.h"
#include "game/core/purchasable_so.h"

namespace game {

// The saved level counter: 0 or more.
void CheckSavedLevel();
// Money (0 or more), the upgrade levels (within their price lists), the weapon in use and the selected bullet
// type (within their lists), and an unclaimed reward (0 or more).
void CheckSavedProgress(const std::vector<PurchasableSO*>& weapons, const std::vector<PurchasableSO*>& upgrades,
                        const std::vector<BulletTypeSO*>& bulletTypes);

}  // namespace game
