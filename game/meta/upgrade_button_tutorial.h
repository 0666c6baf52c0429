// UpgradeButtonTutorial: walks the player through the three upgrade buttons,
// once for good, on the first level start after a first level end.
//
// It starts when it becomes active, the int "firstGamePlayed" is 1 and the int
// under tutName + "completed" is 0: toHideObject goes (the start button, so the
// walk-through is finished before the level), greyBackground dims the screen,
// and only the first upgrade's buying button is interactable, with handFirst
// on it. Each click on the one free button buys that upgrade (the panel's own
// handler) and moves the hand on; the third click gives every button back,
// shows toHideObject again and saves the flag.
//
// The walk-through only starts when the money covers all three purchases:
// otherwise the player would be held on the start screen in front of a button
// that cannot be bought. Should the button to press stop being buyable all the
// same, the tutorial steps aside without saving its flag, and runs another time.
#pragma once

#include <string>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"
#include "game/meta/upgrade_manager.h"

namespace game {

class UpgradeButtonTutorial : public engine::Cloneable<UpgradeButtonTutorial> {
 public:
  std::string tutName;
  engine::Ref<UpgradeButtonDisplay> firstUpgradeButtonDisplay;
  engine::Ref<UpgradeButtonDisplay> secondUpgradeButtonDisplay;
  engine::Ref<UpgradeButtonDisplay> thirdUpgradeButtonDisplay;
  engine::Ref<engine::GameObject> greyBackground;
  engine::Ref<engine::GameObject> handFirst;
  engine::Ref<engine::GameObject> handSecond;
  engine::Ref<engine::GameObject> handThird;
  engine::Ref<engine::GameObject> toHideObject;

  // Click handlers of the three buying buttons while the walk-through runs.
  void FirstClicked();
  void SecondClicked();
  void ThirdClicked();

  // 1 to 3: the button to press next; 0 when not running.
  int Step() const { return step_; }
  // The int under tutName + "completed" is not 0.
  bool IsCompleted() const;
  // The saved money pays the next purchase of all three upgrades.
  bool CanAffordWalkThrough() const;

  void RemapReferences(const engine::CloneMap& map) override {
    map.Remap(firstUpgradeButtonDisplay);
    map.Remap(secondUpgradeButtonDisplay);
    map.Remap(thirdUpgradeButtonDisplay);
    map.Remap(greyBackground);
    map.Remap(handFirst);
    map.Remap(handSecond);
    map.Remap(handThird);
    map.Remap(toHideObject);
  }

 protected:
  void OnEnable() override;
  void OnUpdate() override;
  void OnDisable() override;

 private:
  void SetInteractable(bool first, bool second, bool third);
  void SetHands(bool first, bool second, bool third);
  void SetHandlers(bool added);
  // Gives the panel back; `completed` saves the flag.
  void Finish(bool completed);
  UpgradeButtonDisplay* StepButton() const;

  int step_ = 0;
};

}  // namespace game
