/*
 * Turns a press and its release into events; pressed_ links the two calls.
 */
#include "engine/ui/button.h"

namespace engine::ui {

bool Button::Press() {
  if (!IsActiveAndEnabled() || !interactable) return false;
  pressed_ = true;
  onPointerDown.Invoke();
  return true;
}

void Button::Release(bool overButton) {
  if (!pressed_) return;
  // Cleared before any event, so listeners already read IsPressed() as false.
  pressed_ = false;
  onPointerUp.Invoke();
  if (!overButton || !interactable || !IsActiveAndEnabled()) return;
  AnyClick().Invoke(*this);
  onClick.Invoke();
}

EventChannel<Button&>& Button::AnyClick() {
  static EventChannel<Button&> channel;
  return channel;
}

}  // namespace engine::ui
