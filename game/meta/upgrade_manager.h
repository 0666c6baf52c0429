// The upgrade panel: time, size and power upgrades bought with coins, level
// by level, for the level being played.
//
// UpgradeManager owns three UpgradeButtonDisplay, always handled in the order
// time, size, third. Each button shows its upgrade as a buying button or a
// disabled look-alike with its level and price (or "MAX"), and applies its
// effect when the panel becomes active and after every purchase.
#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/purchasable_so.h"

namespace game {

class UpgradeManager;

class UpgradeButtonDisplay : public engine::Cloneable<UpgradeButtonDisplay> {
 public:
  engine::Ref<UpgradeManager> upgradeManager;
  int state = 0;  // 0 time, 1 size, 2 power multiplier
  engine::Ref<engine::ui::Button> upgradeButton;
  engine::Ref<engine::ui::Button> upgradeButtonDisabled;
  engine::Ref<engine::ui::Text> priceText;
  engine::Ref<engine::ui::Text> disabledPriceText;
  engine::Ref<engine::ui::Text> levelText;
  engine::Ref<engine::ui::Text> disabledLevelText;
  PurchasableSO* purchasableSo = nullptr;
  std::vector<engine::Ref<engine::ui::Image>> imagesToAlpha;

  void Upgrade();
  void SetValues();
  void UpdateButton();
  void ChangeInteractable(bool isInteractable);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

class UpgradeManager : public engine::Cloneable<UpgradeManager> {
 public:
  engine::Ref<UpgradeButtonDisplay> timeButtonDisplay;
  engine::Ref<UpgradeButtonDisplay> sizeButtonDisplay;
  engine::Ref<UpgradeButtonDisplay> speedButtonDisplay;

  void UpdateButtons();
  void UpdateValues(int state, float value);
  void Reset();

 protected:
  void OnEnable() override;

 private:
  std::vector<UpgradeButtonDisplay*> Buttons() const;
};

}  // namespace game
