#include "game/combat/fire_buttons_builder.h"

#include "game/ui/ui_builder.h"

namespace game {

using namespace ui_builder;

FireButtonsGroupDisplay& BuildFireButtons(engine::Scene& scene, engine::Transform& canvasRoot, int /*slotCount*/) {
  engine::GameObject& group = Node(scene, "FireButtons", canvasRoot, kBottom, {0, 260}, {1000, 300});
  auto& display = group.AddComponent<FireButtonsGroupDisplay>();
  group.SetActive(false);
  return display;
}

}  // namespace game
