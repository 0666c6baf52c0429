// ShopDisplay: the bullet shop, the scene's one instance reached through `instance`.
//
// A popup of the start screen with one ShopButtonDisplay per bullet type.
// Selecting an owned type moves the marker to its button and saves its
// itemIndex under "SelectedIndex" at once. When the shop first starts every
// button takes its use or unlock look and the marker goes to the saved
// selection (the first button when nothing valid is saved).
#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/text.h"
#include "game/core/bullet_type_so.h"

namespace game {

class ShopButtonDisplay;

class ShopDisplay : public engine::Cloneable<ShopDisplay> {
 public:
  static engine::Ref<ShopDisplay> instance;

  engine::Ref<engine::ui::Button> armButton;          // the start-screen button that opens the shop
  engine::Ref<engine::ui::GridLayoutGroup> armGrids;  // the grid the shop's buttons sit in
  engine::Ref<engine::GameObject> panel;              // the popup
  BulletTypeSO* selectedBulletTypeSo = nullptr;       // the type selected last
  engine::Ref<engine::ui::Text> moneyText;            // the balance, shown while the popup is open

  void Select(BulletTypeSO* bulletType, ShopButtonDisplay& shopButtonDisplayy);
  void ItemSelect();
  void OpenPanel();
  void ClosePanel();

  // One button per bullet type, bound to it, in the order of the types.
  void AddButton(ShopButtonDisplay& button);
  std::vector<ShopButtonDisplay*> Buttons() const;

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;

 private:
  // The saved selection's button; the first one when the saved type is not owned or the index names no type
  // (then with one log line).
  ShopButtonDisplay* SavedSelection() const;

  bool _isSelectedChanged = false;
  std::vector<engine::Ref<ShopButtonDisplay>> buttons;
};

}  // namespace game
