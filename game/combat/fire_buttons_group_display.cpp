/*
 * Packs the carried bullet types into the slots with a cursor, n, that moves on only when a type
 * takes a slot. Counts of 3, 0 and 2 fill slots 0 and 1: the empty type hides slot 1, then the
 * third type shows it again.
 */
#include "game/combat/fire_buttons_group_display.h"

#include <cstddef>
#include <string>

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "game/core/game_manager.h"

namespace game {

namespace {

// The cursor may stand one past the last slot when all are taken, hence the bounds check.
void SetSlotActive(const std::vector<engine::Ref<BulletInteractButtonDisplay>>& slots, std::size_t n, bool active) {
  if (n < slots.size() && slots[n]) slots[n]->gameObject().SetActive(active);
}

}  // namespace

void FireButtonsGroupDisplay::LoadButtons() {
  gameObject().SetActive(true);
  std::size_t n = 0;
  const GameManager* gm = GameManager::instance.Get();
  if (gm) {
    for (BulletTypeSO* type : gm->bulletTypes) {
      if (!type || type->collectedCount <= 0) {
        SetSlotActive(fireButtons, n, false);  // the slot stays free for the next type carried
      } else if (n >= fireButtons.size() || !fireButtons[n]) {
        // The cursor stays put here, so with two slots and three carried types the third is only
        // logged and loaded_ ends at 2.
        engine::log::Warn("combat", "fire buttons: no slot " + std::to_string(n) + " for bullet type \"" +
                                        type->itemName + "\"; give the group one slot per bullet type");
      } else {
        BulletInteractButtonDisplay& slot = *fireButtons[n];
        slot.gameObject().SetActive(true);
        slot.bulletTypeSo = type;
        if (slot.countText) slot.countText->text = std::to_string(type->collectedCount);
        if (slot.image) slot.image->sprite = useOutlinedSprite ? type->outlineSprite : type->sprite;
        ++n;
      }
      if (gridLayoutGroup) gridLayoutGroup->constraintCount = n <= kButtonsPerLine ? 1 : 2;
    }
  }
  // Without a game manager n is still 0, so this hides every slot.
  for (std::size_t i = n; i < fireButtons.size(); ++i) SetSlotActive(fireButtons, i, false);
  loaded_ = static_cast<int>(n);
}

int FireButtonsGroupDisplay::VisibleCount() const { return loaded_; }

}  // namespace game
