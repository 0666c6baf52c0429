/*
 * Runs the weapon panel: browsing, buying and choosing the weapon to use. The click handlers
 * change currentIndex or the saved choice and then call UpdateUI, which redraws the panel from the
 * game manager's weapon list and the preferences. While the panel is open, OnUpdate refreshes only
 * the balance and the price, since money can change without a tap. Three indices are kept apart:
 * the weapon shown, the one saved for use, and the one carried since the scene started.
 */
#include "game/meta/inventory_manager.h"

#include <cctype>

#include <glm/vec3.hpp>

#include "engine/prefs/prefs.h"
#include "engine/tween/transform_tweens.h"
#include "game/core/game_manager.h"
#include "game/core/prefs_keys.h"
#include "game/core/purchasable_so.h"
#include "game/core/singleton.h"
#include "game/meta/popup_panel.h"
#include "game/meta/shop_button_display.h"

namespace game {
namespace {

// Null without a game manager or for an index outside the list, so callers test the pointer
// instead of the range.
PurchasableSO* WeaponAt(int index) {
  const GameManager* gm = GameManager::instance.Get();
  if (!gm || index < 0 || index >= static_cast<int>(gm->weapons.size())) return nullptr;
  return gm->weapons[static_cast<std::size_t>(index)];
}

}  // namespace

std::string WeaponCaption(const PurchasableSO& weapon) {
  std::string caption = weapon.itemName;
  // The cast to unsigned char matters: toupper is undefined for negative char values.
  for (char& c : caption) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return caption;
}

engine::Ref<InventoryManager> InventoryManager::instance;

void InventoryManager::OnCreate() {
  if (!RegisterSingleton(instance, *this)) return;
  // The hero has taken its weapon by now; a choice made in this scene only shows from the next one.
  _carriedIndex = SavedUsingIndex();
  // Kept for the whole scene, so UpdateUI can tell a newly saved choice from the weapon already in
  // hand.
  usingIndex = _carriedIndex;
  currentIndex = _carriedIndex;
}

void InventoryManager::OnUpdate() {
  if (!panel || !panel->ActiveInHierarchy()) return;
  if (const GameManager* gm = GameManager::instance.Get(); gm && moneyText) moneyText->text = std::to_string(gm->money);
  ShowPrice();
}

int InventoryManager::WeaponCount() const {
  const GameManager* gm = GameManager::instance.Get();
  return gm ? static_cast<int>(gm->weapons.size()) : 0;
}

int InventoryManager::SavedUsingIndex() const {
  const int saved = engine::prefs::GetInt(keys::kUsingIndex);
  // A saved index of 5 with three weapons reads as 0; with no weapons it is 0 as well, which
  // WeaponAt then answers with null.
  return saved >= 0 && saved < WeaponCount() ? saved : 0;
}

bool InventoryManager::Owns(int index) const {
  PurchasableSO* weapon = WeaponAt(index);
  // The saved weapon passes even if it was not unlocked, so a weapon handed over as a reward can
  // be used.
  return weapon && (index == SavedUsingIndex() || weapon->IsUnlocked());
}

void InventoryManager::UpdateUI() {
  const int count = WeaponCount();
  if (count == 0) return;
  if (currentIndex < 0 || currentIndex >= count) currentIndex = 0;
  PurchasableSO* weapon = WeaponAt(currentIndex);
  if (!weapon) return;
  const PurchasableSO& w = *weapon;
  usingIndex = SavedUsingIndex();
  const bool owned = Owns(currentIndex);
  if (useButton) useButton->gameObject().SetActive(owned);
  if (purchaseButton) purchaseButton->gameObject().SetActive(!owned);
  if (!owned && purchasePriceText) purchasePriceText->text = std::to_string(w.priceToUnlock);
  ShowPrice();

  const bool inUse = currentIndex == usingIndex;
  // The weapon in use keeps its button visible but disabled, with the caption saying why.
  if (useButton) useButton->interactable = !inUse;
  if (useButtonText) useButtonText->text = inUse ? kInUseCaption : kUseCaption;
  // Carrying 0 and choosing 2 shows the note on weapon 2; choosing 0 again clears it, as nothing
  // will change next round.
  if (noteText) noteText->text = inUse && usingIndex != _carriedIndex ? kNextRoundNote : "";
  if (lockBadge) lockBadge->SetActive(!owned);
  if (weaponNameText) weaponNameText->text = WeaponCaption(w);
  if (pageText) pageText->text = std::to_string(currentIndex + 1) + "/" + std::to_string(count);

  // Stays null when the shown weapon has no picture, and ChangeWeapon then skips its pop.
  currentWeapon = nullptr;
  for (std::size_t i = 0; i < weapons.size(); ++i) {
    if (!weapons[i]) continue;
    const bool shown = static_cast<int>(i) == currentIndex;
    weapons[i]->SetActive(shown);
    if (shown) currentWeapon = weapons[i];
  }
}

void InventoryManager::ShowPrice() {
  const PurchasableSO* w = WeaponAt(currentIndex);
  const GameManager* gm = GameManager::instance.Get();
  if (w && gm) ShowAffordable(purchaseButton.Get(), purchasePriceText.Get(), gm->money >= w->priceToUnlock);
}

void InventoryManager::ChangeWeapon(bool isNextPressed) {
  const int count = WeaponCount();
  if (count == 0) return;
  // The second modulo handles stepping back from 0: with three weapons, -1 % 3 is -1, plus 3 is 2.
  // Stepping forward from 2 gives 3 % 3 = 0.
  currentIndex = ((currentIndex + (isNextPressed ? 1 : -1)) % count + count) % count;
  UpdateUI();
  if (!currentWeapon) return;
  // Every tap moves on at once; the pop only restarts, so quick taps are never lost.
  _changeTween.Kill();
  isChanging = true;
  engine::Transform& picture = currentWeapon->transform();
  _changeTween = engine::tween::ScaleTo(picture, glm::vec3(1.0f), 0.2f)
                     .From(glm::vec3(0.8f))
                     .SetEase(engine::tween::Ease::OutBack)
                     .OnComplete([this] { isChanging = false; });
}

void InventoryManager::PurchaseSelected() {
  PurchasableSO* w = WeaponAt(currentIndex);
  if (!w) return;
  // Owned already: a second tap on its way never pays again.
  if (!Owns(currentIndex) && !w->Unlock()) return;
  UpdateUI();
}

void InventoryManager::UseSelected() {
  if (!Owns(currentIndex)) return;
  const int previous = SavedUsingIndex();
  if (previous != currentIndex) {
    // The weapon left behind stays the player's, also when a level reward handed it over without a purchase.
    if (PurchasableSO* old = WeaponAt(previous); old && !old->IsUnlocked())
      engine::prefs::SetInt(keys::Built(old->itemName, keys::kUnlockedSuffix), 1);
    // Written after the old weapon is recorded as unlocked, because Owns may have accepted that
    // one only for being the saved index.
    engine::prefs::SetInt(keys::kUsingIndex, currentIndex);
  }
  UpdateUI();
}

void InventoryManager::OpenPanel() {
  if (!panel) return;
  // Opens on the weapon in use, wherever browsing stopped last time.
  currentIndex = SavedUsingIndex();
  // The popup lives under this object, so the whole object is raised to draw over the other
  // children of the start panel.
  RaiseAboveSiblings(transform());
  OpenPopup(*panel);
  UpdateUI();
  // Fills in the balance right away instead of leaving the old text until the next update.
  OnUpdate();
}

void InventoryManager::ClosePanel() {
  _changeTween.Kill();
  // Reset by hand, since the pop's completion callback is what normally clears it and the tween
  // has just been stopped.
  isChanging = false;
  // A pop stopped halfway leaves its picture at an odd scale, so each one is put back to full size
  // for the next opening.
  for (const auto& picture : weapons)
    if (picture) picture->transform().SetLocalScale(glm::vec3(1.0f));
  if (panel) ClosePopup(*panel);
}

}  // namespace game
