// BulletInteractButtonDisplay: one fire button of the second phase.
//
// While held it fires one bullet of its type, then its picture fills over the
// type's fireRate (the cool-down) and it fires again, until it is released or
// the type runs out. A press during the cool-down is ignored. The fire
// routine starts whenever the button becomes active. Main thread only.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/bullet_type_so.h"

namespace game {

class BulletInteractButtonDisplay : public engine::Cloneable<BulletInteractButtonDisplay> {
 public:
  static constexpr float kUnassignedWait = 0.1f;

  engine::Ref<engine::ui::Image> image;  // the type's picture; fills during the cool-down
  engine::Ref<engine::ui::Text> countText;
  engine::Ref<engine::ui::Button> button;  // its press and release drive OnPress / OnPressEnd
  BulletTypeSO* bulletTypeSo = nullptr;    // empty until the group assigns it
  bool isFiring = false;
  bool isReloading = false;

  void OnPress();
  void OnPressEnd();

  void RemapReferences(const engine::CloneMap& map) override {
    map.Remap(image);
    map.Remap(countText);
    map.Remap(button);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine FireRoutine();
};

}  // namespace game
