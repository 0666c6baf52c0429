/*
 * Shows each upgrade's price and level from the saved data and carries its effect into the level.
 * A click runs UpgradeButtonDisplay::Upgrade, which buys one level, looks up that level's value
 * and hands it to UpgradeManager::UpdateValues; SetValues takes the same path without buying when
 * the panel is enabled. UpdateValues picks the receiver by state and then redraws all the buttons,
 * since they share one purse.
 */
#include "game/meta/upgrade_manager.h"

#include <algorithm>

#include "engine/prefs/prefs.h"
#include "engine/ui/ui_tweens.h"
#include "game/core/game_manager.h"
#include "game/core/prefs_keys.h"
#include "game/level/timer.h"
#include "game/player/player.h"

namespace game {
namespace {

// The effect value at `level`; a damaged save past the authored list reads the last entry.
float ValueAt(const PurchasableSO& p, int level) {
  if (p.valuesByLevel.empty()) return 0.0f;
  const int last = static_cast<int>(p.valuesByLevel.size()) - 1;
  return p.valuesByLevel[static_cast<std::size_t>(std::clamp(level, 0, last))];
}

}  // namespace

// Unset references are skipped, so callers get no null pointers and a panel with fewer buttons
// still works.
std::vector<UpgradeButtonDisplay*> UpgradeManager::Buttons() const {
  std::vector<UpgradeButtonDisplay*> out;
  for (const auto* ref : {&timeButtonDisplay, &sizeButtonDisplay, &speedButtonDisplay})
    if (UpgradeButtonDisplay* b = ref->Get()) out.push_back(b);
  return out;
}

void UpgradeManager::OnEnable() {
  UpdateButtons();
  for (UpgradeButtonDisplay* b : Buttons()) b->SetValues();
  // Before the first game is finished the buttons are hidden, but only after SetValues has run, so
  // the saved effects apply all the same.
  if (engine::prefs::GetInt(keys::kFirstGamePlayed) == 0)
    for (UpgradeButtonDisplay* b : Buttons()) b->gameObject().SetActive(false);
}

void UpgradeManager::UpdateButtons() {
  for (UpgradeButtonDisplay* b : Buttons()) b->UpdateButton();
}

// The value is the table entry for the level reached, not the gain over the previous level. The
// size and power receivers replace their old value with it.
void UpgradeManager::UpdateValues(int state, float value) {
  GameManager* gm = GameManager::instance.Get();
  switch (state) {
    case 0:
      if (gm && gm->timer) gm->timer->AddTime(value);
      break;
    case 1:
      if (gm && gm->player) gm->player->SizeUpgrade(value);
      break;
    case 2:
      if (gm && gm->player) gm->player->extraUpgradePowerMultiplier = value;
      break;
    default:
      break;
  }
  UpdateButtons();
}

// Only the upgrade levels are reset here; the captions and the effects already applied are not
// refreshed.
void UpgradeManager::Reset() {
  for (UpgradeButtonDisplay* b : Buttons())
    if (b->purchasableSo) b->purchasableSo->ResetUpgradeLevel();
}

void UpgradeButtonDisplay::OnEnable() {
  if (upgradeButton) upgradeButton->onClick.AddListener<&UpgradeButtonDisplay::Upgrade>(*this);
}

void UpgradeButtonDisplay::OnDisable() {
  // The button outlives a deactivation; without this every activation would add one more purchase per click.
  if (upgradeButton) upgradeButton->onClick.RemoveListener<&UpgradeButtonDisplay::Upgrade>(*this);
}

// A refused purchase ends here, before any effect. The level is read after buying, so the value
// belongs to the new level.
void UpgradeButtonDisplay::Upgrade() {
  if (!purchasableSo || !purchasableSo->Upgrade()) return;
  const int level = purchasableSo->GetUpgradeLevel();
  if (upgradeManager) {
    upgradeManager->UpdateValues(state, ValueAt(*purchasableSo, level));
    upgradeManager->UpdateButtons();
  }
  if (GameManager* gm = GameManager::instance.Get()) gm->UpgradeEffect();
}

void UpgradeButtonDisplay::SetValues() {
  if (purchasableSo && upgradeManager)
    upgradeManager->UpdateValues(state, ValueAt(*purchasableSo, purchasableSo->GetUpgradeLevel()));
}

void UpgradeButtonDisplay::UpdateButton() {
  if (!purchasableSo || purchasableSo->pricesToUpgradeByLevel.empty()) return;
  const auto& prices = purchasableSo->pricesToUpgradeByLevel;
  const int count = static_cast<int>(prices.size());
  // With prices 10, 20, 30 and 25 coins, level 1 reads price 20 and can be bought, captioned
  // "LVL.2" because levels count from 0. Level 2 is the last, so the look-alike shows "MAX".
  const int level = std::clamp(purchasableSo->GetUpgradeLevel(), 0, count - 1);
  const int price = prices[static_cast<std::size_t>(level)];
  const bool atLast = level >= count - 1;
  const bool canBuy = !atLast && engine::prefs::GetInt(keys::kMoney) >= price;
  if (upgradeButton) upgradeButton->gameObject().SetActive(canBuy);
  if (upgradeButtonDisabled) upgradeButtonDisabled->gameObject().SetActive(!canBuy);
  const std::string caption = purchasableSo->itemName + " LVL." + std::to_string(level + 1);
  if (levelText) levelText->text = caption;
  if (disabledLevelText) disabledLevelText->text = caption;
  if (priceText) priceText->text = std::to_string(price);
  if (disabledPriceText) disabledPriceText->text = atLast ? "MAX" : std::to_string(price);
}

// Both look-alikes are set, so the lock holds whichever one is showing.
void UpgradeButtonDisplay::ChangeInteractable(bool isInteractable) {
  if (upgradeButton) upgradeButton->interactable = isInteractable;
  if (upgradeButtonDisabled) upgradeButtonDisabled->interactable = isInteractable;
  for (const auto& image : imagesToAlpha)
    if (image) engine::ui::FadeTo(*image, isInteractable ? 1.0f : 0.4f, 0.0f);
}

}  // namespace game
