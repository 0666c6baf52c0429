// The shipped level 1 with its bullet shop and weapon panel, driven by finger taps.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/prefs/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_manager.h"
#include "game/core/prefs_keys.h"
#include "game/meta/inventory_manager.h"
#include "game/meta/shop_button_display.h"
#include "game/meta/shop_display.h"
#include "support/level_fixture.h"

namespace testing_support {

class ShopPanelsTest : public LevelFixture {
 protected:
  // Level 1 with `money` coins, its first-start hooks run; a second call loads the scene again.
  void Open(int money) {
    engine::prefs::SetInt(game::keys::kMoney, money);
    if (runtime) {
      gm().LoadSameLevel();
      Frames(2);
    } else {
      StartLevelScene(1);
      Frames(1);
    }
  }

  game::GameManager& gm() const { return *game::GameManager::instance; }
  game::ShopDisplay& shop() const { return *game::ShopDisplay::instance; }
  game::InventoryManager& inventory() const { return *game::InventoryManager::instance; }
  game::ShopButtonDisplay& Cell(int type) const { return *shop().Buttons().at(static_cast<std::size_t>(type)); }

  static bool Shown(const engine::Ref<engine::ui::Button>& button) {
    return button && button->gameObject().ActiveInHierarchy();
  }
  static bool Shown(const engine::Ref<engine::GameObject>& object) { return object && object->ActiveInHierarchy(); }
  // The types whose selection marker shows.
  std::vector<int> Marked() const {
    std::vector<int> out;
    const auto all = shop().Buttons();
    for (std::size_t i = 0; i < all.size(); ++i)
      if (all[i]->selection && all[i]->selection->ActiveSelf()) out.push_back(static_cast<int>(i));
    return out;
  }

  // A finger down on the screen point this frame and up on the next.
  void TapAt(glm::vec2 at) {
    input.Push({engine::input::Event::Type::PointerDown, engine::input::Key::Unknown, at});
    Frames(1);
    input.Push({engine::input::Event::Type::PointerUp, engine::input::Key::Unknown, at});
    Frames(1);
  }
  glm::vec2 CentreOf(const engine::GameObject& o) const {
    return o.GetComponent<engine::ui::RectTransform>()->ScreenRect().Center();
  }
  void TapOn(const engine::GameObject& o) {
    ASSERT_TRUE(o.ActiveInHierarchy()) << o.name << " is not showing";
    TapAt(CentreOf(o));
  }
  void TapOn(const engine::Ref<engine::ui::Button>& button) {
    ASSERT_TRUE(button);
    TapOn(button->gameObject());
  }
  void OpenShop() { Tap("ShopButton"); }
  void OpenInventory() { Tap("WeaponsButton"); }
};

inline std::string UnlockKey(const std::string& itemName) {
  return game::keys::Built(itemName, game::keys::kUnlockedSuffix);
}

}  // namespace testing_support
