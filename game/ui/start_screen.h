// The start screen: the start button hides it and starts the level. (The
// restart button lives on the canvas itself, so it answers at any moment.)
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"
#include "engine/ui/button.h"

namespace game {

class StartScreen : public engine::Cloneable<StartScreen> {
 public:
  engine::Ref<engine::ui::Button> startButton;

  void Begin();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace game
