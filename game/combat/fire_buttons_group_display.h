// FireButtonsGroupDisplay: the second phase's row of fire buttons.
//
// LoadButtons gives one slot to each bullet type the hero carries, in the
// game's bullet-type order and without gaps, and hides the slots left over;
// the grid takes one line for up to five buttons, two from six on.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/grid_layout_group.h"
#include "game/combat/bullet_interact_button_display.h"

namespace game {

class FireButtonsGroupDisplay : public engine::Cloneable<FireButtonsGroupDisplay> {
 public:
  static constexpr std::size_t kButtonsPerLine = 5;  // a sixth button opens a second line

  std::vector<engine::Ref<BulletInteractButtonDisplay>> fireButtons;  // slots, in display order
  engine::Ref<engine::ui::GridLayoutGroup> gridLayoutGroup;
  bool useOutlinedSprite = false;

  void LoadButtons();
  // Buttons the last LoadButtons gave a bullet type.
  int VisibleCount() const;

  void RemapReferences(const engine::CloneMap& map) override {
    for (auto& slot : fireButtons) map.Remap(slot);
    map.Remap(gridLayoutGroup);
  }

 private:
  int loaded_ = 0;
};

}  // namespace game
