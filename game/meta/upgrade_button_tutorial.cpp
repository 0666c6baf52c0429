/*
 * Runs a three-step lock over the upgrade panel: one buying button at a time is usable and carries
 * a hand, and a click on it moves the lock to the next. step_ drives it: OnEnable takes it from 0
 * to 1 when the saved flags and the money allow, the click handlers take it to 2 and 3, and Finish
 * or OnDisable returns it to 0. The purchase itself is made by the button's own listener; the
 * handlers here only move the walk-through on.
 */
#include "game/meta/upgrade_button_tutorial.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "game/core/prefs_keys.h"

namespace game {
namespace {

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

void Interactable(const engine::Ref<UpgradeButtonDisplay>& display, bool interactable) {
  if (display) display->ChangeInteractable(interactable);
}

// The price of the upgrade's next purchase, or -1 when it cannot be bought at any price (last level reached).
int NextPrice(const UpgradeButtonDisplay& display) {
  // The last price entry is never offered: with prices 10, 20, 30, level 1 gives 20 and level 2
  // gives -1. The clamp keeps a saved level outside the list from indexing past it.
  // UpgradeButtonDisplay::UpdateButton uses the same rule, so change both together.
  const PurchasableSO* record = display.purchasableSo;
  if (!record || record->pricesToUpgradeByLevel.empty()) return -1;
  const auto& prices = record->pricesToUpgradeByLevel;
  const int count = static_cast<int>(prices.size());
  const int level = std::clamp(record->GetUpgradeLevel(), 0, count - 1);
  return level >= count - 1 ? -1 : prices[static_cast<std::size_t>(level)];
}

// The handler is a template argument, so adding and removing name the same function on the same
// object.
template <auto Handler>
void Bind(UpgradeButtonTutorial& tutorial, const engine::Ref<UpgradeButtonDisplay>& display, bool added) {
  if (!display || !display->upgradeButton) return;
  auto& clicks = display->upgradeButton->onClick;
  if (added)
    clicks.AddListener<Handler>(tutorial);
  else
    clicks.RemoveListener<Handler>(tutorial);
}

}  // namespace

bool UpgradeButtonTutorial::IsCompleted() const {
  return engine::prefs::GetInt(keys::Built(tutName, keys::kTutorialSuffix)) != 0;
}

bool UpgradeButtonTutorial::CanAffordWalkThrough() const {
  // The sum is a long long because three int prices can exceed the int range. Prices 100, 150 and
  // 200 need 450 in the purse; one missing button or one upgrade at its last level is enough to
  // refuse.
  long long total = 0;
  for (const auto* display : {&firstUpgradeButtonDisplay, &secondUpgradeButtonDisplay, &thirdUpgradeButtonDisplay}) {
    if (!*display) return false;
    const int price = NextPrice(**display);
    if (price < 0) return false;
    total += price;
  }
  return engine::prefs::GetInt(keys::kMoney) >= total;
}

void UpgradeButtonTutorial::OnEnable() {
  // A walk-through already under way is left alone, so its handlers are not added twice.
  if (step_ != 0) return;
  if (engine::prefs::GetInt(keys::kFirstGamePlayed) != 1 || IsCompleted()) return;
  if (!firstUpgradeButtonDisplay || !secondUpgradeButtonDisplay || !thirdUpgradeButtonDisplay) {
    engine::log::Warn("tutorial", "upgrade tutorial \"" + tutName +
                                      "\": an upgrade button is not set; give it all three, it is skipped until then");
    return;
  }
  if (!CanAffordWalkThrough()) return;  // it waits for a level start with the money for all three
  Show(toHideObject, false);
  Show(greyBackground, true);
  SetHandlers(true);
  SetInteractable(true, false, false);
  SetHands(true, false, false);
  step_ = 1;
}

void UpgradeButtonTutorial::FirstClicked() {
  if (step_ != 1) return;
  SetInteractable(false, true, false);
  SetHands(false, true, false);
  step_ = 2;
}

void UpgradeButtonTutorial::SecondClicked() {
  if (step_ != 2) return;
  SetInteractable(false, false, true);
  SetHands(false, false, true);
  step_ = 3;
}

void UpgradeButtonTutorial::ThirdClicked() {
  if (step_ != 3) return;
  Finish(true);
}

void UpgradeButtonTutorial::OnUpdate() {
  // The button to press shows its disabled look-alike: nothing could be clicked any more.
  if (step_ == 0) return;
  // UpdateButton deactivates the buying button when the money no longer covers its price.
  // Finish(false) then unlocks the panel and leaves the flag unsaved, so a later activation can
  // try again.
  const UpgradeButtonDisplay* button = StepButton();
  if (!button || !button->upgradeButton || !button->upgradeButton->gameObject().ActiveInHierarchy()) Finish(false);
}

void UpgradeButtonTutorial::OnDisable() {
  // The scene is going (or the panel with it): leave no handler behind; a later activation starts afresh.
  if (step_ == 0) return;
  SetHandlers(false);
  step_ = 0;
}

// Undoes everything OnEnable changed. With step_ back at 0 OnUpdate does nothing, and after a
// completed run the saved flag keeps OnEnable from starting again.
void UpgradeButtonTutorial::Finish(bool completed) {
  SetInteractable(true, true, true);
  SetHands(false, false, false);
  Show(greyBackground, false);
  if (completed) engine::prefs::SetInt(keys::Built(tutName, keys::kTutorialSuffix), 1);
  Show(toHideObject, true);
  SetHandlers(false);
  step_ = 0;
}

UpgradeButtonDisplay* UpgradeButtonTutorial::StepButton() const {
  switch (step_) {
    case 1:
      return firstUpgradeButtonDisplay.Get();
    case 2:
      return secondUpgradeButtonDisplay.Get();
    case 3:
      return thirdUpgradeButtonDisplay.Get();
    default:
      return nullptr;
  }
}

// ChangeInteractable also fades a locked button's images, so the free button stands out.
void UpgradeButtonTutorial::SetInteractable(bool first, bool second, bool third) {
  Interactable(firstUpgradeButtonDisplay, first);
  Interactable(secondUpgradeButtonDisplay, second);
  Interactable(thirdUpgradeButtonDisplay, third);
}

void UpgradeButtonTutorial::SetHands(bool first, bool second, bool third) {
  Show(handFirst, first);
  Show(handSecond, second);
  Show(handThird, third);
}

void UpgradeButtonTutorial::SetHandlers(bool added) {
  Bind<&UpgradeButtonTutorial::FirstClicked>(*this, firstUpgradeButtonDisplay, added);
  Bind<&UpgradeButtonTutorial::SecondClicked>(*this, secondUpgradeButtonDisplay, added);
  Bind<&UpgradeButtonTutorial::ThirdClicked>(*this, thirdUpgradeButtonDisplay, added);
}

}  // namespace game
