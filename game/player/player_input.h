// Steering with one finger: the floating joystick, the hero's input
// converter and the touch area's relay to the pointer event channels.
//
// Joystick polls the primary pointer every frame: a touch shows the base where
// the finger lands, the knob follows the finger within a radius, and the knob
// offset goes to PlayerInput, which turns it into a ground-plane vector in the
// camera's heading for the hero. Lifting the finger hides the base and sends
// nothing more.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/image.h"

namespace game {

class Player;

class PlayerInput : public engine::Cloneable<PlayerInput> {
 public:
  float sensitivity = 0.01f;  // knob units to movement units

  void OnFingerDown();
  void OnFingerUp();
  void SetFirstPos(glm::vec3 pos) { _firstMousePosition = {pos.x, pos.y}; }
  // The knob offset of this frame; z is ignored.
  void SetDeltaJoystick(glm::vec3 delta);

  bool IsPressing() const { return _isPressing; }
  glm::vec2 FirstMousePosition() const { return _firstMousePosition; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool _isPressing = false;
  glm::vec2 _firstMousePosition{0.0f};
  engine::Ref<Player> _player;
};

class Joystick : public engine::Cloneable<Joystick> {
 public:
  engine::Ref<engine::ui::Image> joystickImage;  // the base, shown while a finger is down
  engine::Ref<engine::ui::Image> joystick;       // the knob, a child of the base
  glm::vec3 firstMousePosition{0.0f};
  glm::vec3 deltaMousePosition{0.0f};
  float max = 100.0f;                // knob travel, base units
  float minToMoveJoystick = 200.0f;  // screen pixels
  float sensitivity = 0.01f;
  engine::Ref<PlayerInput> playerInput;

 protected:
  void OnEnable() override;
  void OnUpdate() override;
};

// Bound to the pointer events of a screen-covering interface element.
class InputHandler : public engine::Cloneable<InputHandler> {
 public:
  void OnPointerDown();
  void OnPointerDrag();
  void OnPointerUp();
};

}  // namespace game
