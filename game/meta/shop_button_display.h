// One bullet type in the bullet shop: a use button once the type is owned,
// else an unlock button with its price.
//
// The use button selects the type through ShopDisplay::instance; the unlock
// button buys it with BulletTypeSO::Unlock and, when the money sufficed,
// turns into the use button. The click handlers are attached only while the
// button is shown, so a button shown and hidden many times answers each click
// once. While shown, the price greys out whenever the balance cannot pay it.
#pragma once

#include <glm/vec4.hpp>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/bullet_type_so.h"

namespace game {

inline constexpr glm::vec4 kAffordablePrice{1.0f, 0.83f, 0.2f, 1.0f};
inline constexpr glm::vec4 kUnaffordablePrice{0.62f, 0.64f, 0.68f, 1.0f};

// Greys a buying button and its price out while the balance cannot pay; the button still takes the tap.
void ShowAffordable(engine::ui::Button* button, engine::ui::Text* price, bool affordable);

class ShopButtonDisplay : public engine::Cloneable<ShopButtonDisplay> {
 public:
  engine::Ref<engine::ui::Image> itemImage;   // the type's picture
  engine::Ref<engine::ui::Text> buttonText;   // the type's name
  engine::Ref<engine::ui::Button> useButton;  // shown when the type is owned
  BulletTypeSO* bulletTypeSo = nullptr;
  bool isUnlocked = false;                       // as of the last LoadButton or purchase
  engine::Ref<engine::ui::Text> powerText;       // the type's power
  engine::Ref<engine::ui::Button> unlockButton;  // shown when the type is locked
  engine::Ref<engine::ui::Text> priceText;
  engine::Ref<engine::GameObject> selection;  // the selection marker

  void LoadButton(BulletTypeSO* bulletType);
  void OnClicked();
  void OnUnlockClicked();
  // Whether the balance in hand pays the unlock price.
  bool CanAfford() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

 private:
  void ShowAffordability();
};

}  // namespace game
