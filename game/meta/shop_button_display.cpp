/*
 * Shows one bullet type as either owned or locked, with isUnlocked deciding which of two buttons
 * is visible. A tap on the use button goes to the shop; a tap on the unlock button tries to buy
 * the type and, on success, runs LoadButton again to swap the buttons. The price look is worked
 * out anew on each update, so a balance changed elsewhere shows up without any notification.
 */
#include "game/meta/shop_button_display.h"

#include <string>

#include "game/core/game_manager.h"
#include "game/meta/shop_display.h"

namespace game {

void ShowAffordable(engine::ui::Button* button, engine::ui::Text* price, bool affordable) {
  if (price) price->color = affordable ? kAffordablePrice : kUnaffordablePrice;
  if (engine::ui::Image* face = button ? button->gameObject().GetComponent<engine::ui::Image>() : nullptr)
    face->color = affordable ? glm::vec4(1.0f) : glm::vec4(0.6f, 0.62f, 0.68f, 1.0f);
}

void ShopButtonDisplay::OnEnable() {
  if (useButton) useButton->onClick.AddListener<&ShopButtonDisplay::OnClicked>(*this);
  if (unlockButton) unlockButton->onClick.AddListener<&ShopButtonDisplay::OnUnlockClicked>(*this);
  ShowAffordability();
}

void ShopButtonDisplay::OnDisable() {
  if (useButton) useButton->onClick.RemoveListener<&ShopButtonDisplay::OnClicked>(*this);
  if (unlockButton) unlockButton->onClick.RemoveListener<&ShopButtonDisplay::OnUnlockClicked>(*this);
}

void ShopButtonDisplay::OnUpdate() { ShowAffordability(); }

void ShopButtonDisplay::LoadButton(BulletTypeSO* bulletType) {
  bulletTypeSo = bulletType;
  // With a null type the look and isUnlocked stay as they were, and both click handlers ignore
  // taps.
  if (!bulletType) return;
  isUnlocked = bulletType->IsUnlocked();
  if (useButton) useButton->gameObject().SetActive(isUnlocked);
  if (unlockButton) unlockButton->gameObject().SetActive(!isUnlocked);
  if (!isUnlocked && priceText) priceText->text = std::to_string(bulletType->priceToUnlock);
  ShowAffordability();
}

void ShopButtonDisplay::OnClicked() {
  if (ShopDisplay* shop = ShopDisplay::instance.Get(); shop && bulletTypeSo) shop->Select(bulletTypeSo, *this);
}

void ShopButtonDisplay::OnUnlockClicked() {
  if (!bulletTypeSo) return;
  // A type already owned is never paid for again, whatever taps are still on their way.
  if (isUnlocked || bulletTypeSo->IsUnlocked()) {
    LoadButton(bulletTypeSo);
    return;
  }
  // A false result leaves the unlock button in place, so a later tap can try again.
  isUnlocked = bulletTypeSo->Unlock();
  if (isUnlocked) LoadButton(bulletTypeSo);
}

bool ShopButtonDisplay::CanAfford() const {
  const GameManager* gm = GameManager::instance.Get();
  // The exact price is enough: at a price of 100, a balance of 100 passes and 99 does not. Without
  // a type or a game manager the answer is false.
  return bulletTypeSo && gm && gm->money >= bulletTypeSo->priceToUnlock;
}

void ShopButtonDisplay::ShowAffordability() {
  if (!isUnlocked) ShowAffordable(unlockButton.Get(), priceText.Get(), CanAfford());
}

}  // namespace game
