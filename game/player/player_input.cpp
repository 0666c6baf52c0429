/*
 * Converts a finger drag into the movement vector that Player reads. Joystick::OnUpdate polls the
 * pointer, derives a clamped knob offset and hands it to PlayerInput::SetDeltaJoystick, which
 * scales it, turns it to the camera's heading and stores it with Player::SetInput. The event
 * channels are a separate path: InputHandler raises them, and PlayerInput uses down and up only to
 * keep its pressing flag and first position.
 */
#include "game/player/player_input.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/clock.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "game/core/event_manager.h"
#include "game/core/game_manager.h"
#include "game/player/player.h"

namespace game {

void PlayerInput::OnEnable() {
  _player = gameObject().GetComponent<Player>();
  EventManager::OnPointerDown.AddListener<&PlayerInput::OnFingerDown>(*this);
  EventManager::OnPointerUp.AddListener<&PlayerInput::OnFingerUp>(*this);
}

void PlayerInput::OnDisable() {
  EventManager::OnPointerDown.RemoveListener<&PlayerInput::OnFingerDown>(*this);
  EventManager::OnPointerUp.RemoveListener<&PlayerInput::OnFingerUp>(*this);
}

void PlayerInput::OnFingerDown() {
  _isPressing = true;
  _firstMousePosition = engine::input::PointerPosition();
}

void PlayerInput::OnFingerUp() { _isPressing = false; }

void PlayerInput::SetDeltaJoystick(glm::vec3 delta) {
  const engine::Camera* camera = engine::Camera::Main(gameObject().scene());
  const float heading = camera ? camera->transform().EulerAngles().y : 0.0f;
  const float dt = engine::Time().deltaTime;
  // Only the yaw is used, so a camera pitched down does not tilt the movement off the ground
  // plane. Without a camera the heading is 0 and the knob's axes map straight to world x and z.
  const glm::quat turn = glm::angleAxis(glm::radians(heading), glm::vec3(0, 1, 0));
  glm::vec3 v = turn * glm::vec3(delta.x * sensitivity * dt, 0.0f, delta.y * sensitivity * dt);
  // Caps the length at 1 and keeps the direction; the test also keeps a zero vector away from the
  // division.
  if (glm::dot(v, v) > 1.0f) v /= glm::length(v);
  if (_player) _player->SetInput(v);
}

void Joystick::OnEnable() {
  GameManager* gm = GameManager::instance.Get();
  Player* hero = gm ? gm->player.Get() : nullptr;
  // Without a hero this is null: the knob still follows the finger but steers nothing.
  playerInput = hero ? hero->gameObject().GetComponent<PlayerInput>() : nullptr;
}

void Joystick::OnUpdate() {
  if (!joystickImage || !joystick) return;
  engine::Transform& base = joystickImage->transform();
  engine::Transform& knob = joystick->transform();
  const glm::vec2 pointer2 = engine::input::PointerPosition();
  const glm::vec3 pointer{pointer2.x, pointer2.y, 0.0f};
  if (engine::input::PointerPressed()) {
    // Where the finger landed, even when it already moved on within the same frame (a quick flick).
    const glm::vec2 landed = engine::input::PointerPressPosition();
    firstMousePosition = {landed.x, landed.y, 0.0f};
    base.gameObject().SetActive(true);
    base.SetPosition(firstMousePosition);
    knob.SetLocalPosition(glm::vec3(0.0f));
  }
  if (engine::input::PointerHeld()) {
    deltaMousePosition = (pointer - firstMousePosition) * sensitivity;
    // With the default values a 60 pixel drag gives 0.6 and then 60 base units; a 150 pixel drag
    // gives 150, cut to 100 below.
    glm::vec2 k{deltaMousePosition.x * max, deltaMousePosition.y * max};
    if (glm::length(k) > max) k = glm::normalize(k) * max;
    knob.SetLocalPosition({k.x, k.y, 0.0f});
    if (glm::distance(base.Position(), pointer) >= minToMoveJoystick) firstMousePosition = base.Position();
    if (playerInput) playerInput->SetDeltaJoystick(knob.LocalPosition());
  }
  if (engine::input::PointerReleased()) base.gameObject().SetActive(false);
}

void InputHandler::OnPointerDown() { EventManager::OnPointerDown.Invoke(); }
void InputHandler::OnPointerDrag() { EventManager::OnPointerDrag.Invoke(); }
void InputHandler::OnPointerUp() { EventManager::OnPointerUp.Invoke(); }

}  // namespace game
