#include "game/combat/fire_buttons_group_display.h"

#include "engine/scene/game_object.h"

namespace game {

void FireButtonsGroupDisplay::LoadButtons() { gameObject().SetActive(true); }
int FireButtonsGroupDisplay::VisibleCount() const { return 0; }

}  // namespace game
