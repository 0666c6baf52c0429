// Button: a pressable element with click, press and release channels.
//
// The pointer routing (pointer_routing.h) drives it: Press() when the pointer
// goes down on it (or on a child without a handler of its own), Release() when
// that pointer comes up, wherever it is by then. A click is a press and a
// release over the button while it is interactable both times; hold-to-fire
// buttons use onPointerDown / onPointerUp and IsPressed(). A press is refused
// while not interactable, but a button that was pressed always gets its
// onPointerUp, even if it stopped being interactable meanwhile. Disabling the
// button (or its object) drops the press without any event.
//
// Copies start with no listeners: bind in the copy's own behaviours.
#pragma once

#include "engine/core/event_channel.h"
#include "engine/scene/component.h"

namespace engine::ui {

class Button : public Cloneable<Button, Component> {
 public:
  Button() = default;
  Button(const Button& other) : Cloneable(other), interactable(other.interactable) {}

  EventChannel<> onClick;
  EventChannel<> onPointerDown;
  EventChannel<> onPointerUp;
  bool interactable = true;

  // Every click of any button, just before that button's own onClick: one place for a press sound.
  static EventChannel<Button&>& AnyClick();

  // Down on it and not yet released.
  bool IsPressed() const { return pressed_; }

  // Takes a press when active, enabled and interactable; answers whether it did.
  bool Press();
  // Ends a press: onPointerUp, then onClick when released over the button while interactable.
  void Release(bool overButton);

 protected:
  void OnDisable() override { pressed_ = false; }

 private:
  bool pressed_ = false;
};

}  // namespace engine::ui
