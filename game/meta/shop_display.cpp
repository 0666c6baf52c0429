/*
 * Runs the bullet shop: it holds the buttons, marks the selected one and saves the choice.
 * AddButton has to come before OnStart, which loads the buttons it finds and then places the
 * marker. From then on a tap on a use button calls Select, which moves the marker and hands over
 * to ItemSelect to write the index; _isSelectedChanged links the two.
 */
#include "game/meta/shop_display.h"

#include <string>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "game/core/game_manager.h"
#include "game/core/prefs_keys.h"
#include "game/core/singleton.h"
#include "game/meta/popup_panel.h"
#include "game/meta/shop_button_display.h"

namespace game {

engine::Ref<ShopDisplay> ShopDisplay::instance;

void ShopDisplay::OnCreate() {
  RegisterSingleton(instance, *this);
  engine::application::SetTargetFrameRate(60);
}

void ShopDisplay::OnStart() {
  if (instance.Get() != this) return;  // a duplicate on its way out
  // Here rather than when built: an authored-owned type's first check writes the balance back, which the game
  // manager has loaded by now.
  for (ShopButtonDisplay* b : Buttons()) b->LoadButton(b->bulletTypeSo);
  // Must follow the loading loop: SavedSelection reads isUnlocked, which is false until LoadButton
  // sets it.
  ShopButtonDisplay* selected = SavedSelection();
  for (ShopButtonDisplay* b : Buttons())
    if (b->selection) b->selection->SetActive(b == selected);
  // Set directly and not through Select, so a fallback to the first button does not overwrite the
  // saved index.
  if (selected) selectedBulletTypeSo = selected->bulletTypeSo;
}

void ShopDisplay::OnUpdate() {
  if (!moneyText || !panel || !panel->ActiveInHierarchy()) return;
  if (const GameManager* gm = GameManager::instance.Get()) moneyText->text = std::to_string(gm->money);
}

void ShopDisplay::AddButton(ShopButtonDisplay& button) { buttons.emplace_back(&button); }

std::vector<ShopButtonDisplay*> ShopDisplay::Buttons() const {
  // References whose button is gone are left out, so callers get no null pointers.
  std::vector<ShopButtonDisplay*> out;
  for (const auto& b : buttons)
    if (b) out.push_back(b.Get());
  return out;
}

ShopButtonDisplay* ShopDisplay::SavedSelection() const {
  const std::vector<ShopButtonDisplay*> all = Buttons();
  if (all.empty()) return nullptr;
  int saved = engine::prefs::GetInt(keys::kSelectedIndex);
  const int count = static_cast<int>(all.size());
  // With 4 buttons the valid range is 0 to 3, so a saved 4 or -1 is read as 0. Only the local copy
  // changes, not the stored value.
  if (saved < 0 || saved >= count) {
    engine::log::Warn("shop", "saved SelectedIndex " + std::to_string(saved) + " names no bullet type (0.." +
                                  std::to_string(count - 1) +
                                  "); reading it as 0 until another type is selected in the shop");
    saved = 0;
  }
  // Matches on itemIndex, not on the position in the list. A saved type that is still locked is
  // passed over, and the first button is returned.
  for (ShopButtonDisplay* b : all)
    if (b->bulletTypeSo && b->bulletTypeSo->itemIndex == saved && b->isUnlocked) return b;
  return all.front();
}

void ShopDisplay::Select(BulletTypeSO* bulletType, ShopButtonDisplay& shopButtonDisplayy) {
  if (!bulletType) return;
  _isSelectedChanged = true;
  // Clearing all the markers first means the previous selection need not be known.
  for (ShopButtonDisplay* b : Buttons())
    if (b->selection) b->selection->SetActive(false);
  if (shopButtonDisplayy.selection) shopButtonDisplayy.selection->SetActive(true);
  selectedBulletTypeSo = bulletType;
  ItemSelect();
}

void ShopDisplay::ItemSelect() {
  // Writes only after Select has raised the flag, so a repeated call does nothing.
  if (!_isSelectedChanged || !selectedBulletTypeSo) return;
  engine::prefs::SetInt(keys::kSelectedIndex, selectedBulletTypeSo->itemIndex);
  _isSelectedChanged = false;
}

void ShopDisplay::OpenPanel() {
  if (!panel) return;
  RaiseAboveSiblings(transform());
  OpenPopup(*panel);
  OnUpdate();  // the balance is right from the first frame
}

void ShopDisplay::ClosePanel() {
  if (panel) ClosePopup(*panel);
}

}  // namespace game
