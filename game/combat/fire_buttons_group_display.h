// FireButtonsGroupDisplay: the second phase's row of fire buttons.
//
// LoadButtons gives one slot to each bullet type the hero carries, in the
// game's bullet-type order and without gaps, and hides the slots left over;
// the grid takes one line for up to five buttons, two from six on.
#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/grid_layout_group.h"
#include "game/combat/bullet_interact_button_display.h"

namespace game {

class FireButtonsGroupDisplay : public engine::Cloneable<FireButtonsGroupDisplay> {
 public:
  std::vector<engine::Ref<BulletInteractButtonDisplay>> fireButtons;  // slots, in display order
  engine::Ref<engine::ui::GridLayoutGroup> gridLayoutGroup;
  bool useOutlinedSprite = false;

  void LoadButtons();
  int VisibleCount() const;

  void RemapReferences(const engine::CloneMap& map) override {
    for (auto& slot : fireButtons) map.Remap(slot);
    map.Remap(gridLayoutGroup);
  }
};

}  // namespace game
