// InventoryManager: the weapon panel, the scene's one instance reached through `instance`.
//
// A popup of the start screen that browses GameManager::weapons with next and
// previous arrows (wrapping round at either end), showing each weapon's
// picture. An owned weapon offers a use button, which saves its index under
// "usingIndex": the hero takes it when the next level scene starts. A locked
// one offers a purchase button with its price, paid through
// PurchasableSO::Unlock. The weapon in hand counts as owned even when it was
// never bought (the level-end reward hands weapons over), and it is recorded as
// owned once the player switches away from it.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace game {

struct PurchasableSO;

// A weapon's name as the panel shows it: "Blaster" reads "BLASTER".
std::string WeaponCaption(const PurchasableSO& weapon);

class InventoryManager : public engine::Cloneable<InventoryManager> {
 public:
  static engine::Ref<InventoryManager> instance;

  std::vector<engine::Ref<engine::GameObject>> weapons;  // one picture per weapon, in the order of the weapons
  std::vector<std::string> weaponSprites;                // their sprites
  int currentIndex = 0;                                  // the weapon shown, into GameManager::weapons
  int usingIndex = 0;                                    // the weapon in use, as last saved
  engine::Ref<engine::ui::Button> nextButton;
  engine::Ref<engine::ui::Button> previousButton;
  engine::Ref<engine::ui::Text> purchasePriceText;
  engine::Ref<engine::ui::Button> purchaseButton;
  engine::Ref<engine::ui::Button> useButton;

  engine::Ref<engine::GameObject> panel;         // the popup
  engine::Ref<engine::ui::Text> useButtonText;   // "USE", or "IN USE" for the weapon in use
  engine::Ref<engine::ui::Text> weaponNameText;  // the shown weapon's name
  engine::Ref<engine::ui::Text> pageText;        // "2/3"
  engine::Ref<engine::ui::Text> noteText;        // tells when a newly chosen weapon is taken
  engine::Ref<engine::GameObject> lockBadge;     // over the picture of a weapon not owned
  engine::Ref<engine::ui::Text> moneyText;       // the balance, shown while the popup is open

  void UseSelected();
  void PurchaseSelected();
  void ChangeWeapon(bool isNextPressed);
  void ShowNext() { ChangeWeapon(true); }  // the arrows' click handlers
  void ShowPrevious() { ChangeWeapon(false); }
  void UpdateUI();
  void OpenPanel();
  void ClosePanel();
  // Whether the weapon at `index` of GameManager::weapons is the player's: bought, authored as owned or in hand.
  bool Owns(int index) const;
  bool IsChanging() const { return isChanging; }

  static constexpr const char* kUseCaption = "USE";
  static constexpr const char* kInUseCaption = "IN USE";
  static constexpr const char* kNextRoundNote = "EQUIPPED FROM NEXT ROUND";

 protected:
  void OnCreate() override;
  void OnUpdate() override;

 private:
  int WeaponCount() const;
  // The saved "usingIndex" as the hero reads it: a value naming no weapon means weapon 0.
  int SavedUsingIndex() const;
  void ShowPrice();

  engine::Ref<engine::GameObject> currentWeapon;
  bool isChanging = false;
  int _carriedIndex = 0;  // the weapon the hero took when this scene started
  engine::tween::Handle _changeTween;
};

}  // namespace game
