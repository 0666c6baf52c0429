// Tutorial: one step of a chain that leaves a single button free to press.
//
// When it becomes active it shows its hint (objectToShowAtTutorial), makes the
// buttons of the next two steps not interactable (so they cannot be pressed
// ahead of time), shows its mask (an overlay with a hole over targetButton, see
// cutout_mask.h) and waits for a click on targetButton. The click ends it: the
// mask and hint go, the next step is shown when its button is active and
// enabled, and the int under tutName + "completed" is saved as 1.
//
// A finished step (its flag saved) does nothing when it becomes active again:
// a returning player is not walked through what they already did. A step whose
// button is not on screen once it is shown (a hero without bullets has no fire
// button) steps aside without counting as finished.
#pragma once

#include <string>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"

namespace game {

class Tutorial : public engine::Cloneable<Tutorial> {
 public:
  std::string tutName;
  engine::Ref<engine::ui::Button> targetButton;
  engine::Ref<engine::ui::RectTransform> maskObject;
  engine::Ref<Tutorial> nextTutorial;
  engine::Ref<engine::GameObject> objectToShowAtTutorial;

  // Makes the next step's target button not interactable.
  void DisableButtons();
  // The click handler of targetButton while the step is shown.
  void StopTutorialButtonClicked();

  // Shown and waiting for its button.
  bool IsShowing() const { return showing_; }
  // The int under tutName + "completed" is not 0.
  bool IsCompleted() const;

  void RemapReferences(const engine::CloneMap& map) override {
    map.Remap(targetButton);
    map.Remap(maskObject);
    map.Remap(nextTutorial);
    map.Remap(objectToShowAtTutorial);
  }

 protected:
  void OnEnable() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  void StepAside();

  bool showing_ = false;
};

}  // namespace game
