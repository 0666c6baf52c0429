// The built-in player: an input source that plays as a finger would.
//
// Each frame it reads the loaded scene and does what a player would: taps the
// start button, holds a finger down during the first phase and drags it
// towards the nearest pickup the hero can collect (around locked ones), in the
// second phase holds one fire button after another until each type is spent,
// and on the level-end panel taps continue and then claim. It never calls game
// operations; everything goes through the input events a window would produce.
#pragma once

#include <string_view>

#include "engine/input/input.h"
#include "engine/scene/ref.h"
#include "game/combat/bullet_interact_button_display.h"

namespace game {

class Autoplay : public engine::input::Source {
 public:
  // Frames between two taps, so every tap is a separate down and up.
  static constexpr int kTapSpacing = 6;
  // Where the steering finger lands, and how far it drags: past the joystick's travel, so the hero runs.
  static constexpr glm::vec2 kTouchPoint{270.0f, 260.0f};
  static constexpr float kDragPixels = 160.0f;

  void Poll(long long frame, std::vector<engine::input::Event>& out) override;
  int Taps() const { return taps_; }

 private:
  bool TapButton(std::string_view name, long long frame, std::vector<engine::input::Event>& out);
  bool TapPointedButton(long long frame, std::vector<engine::input::Event>& out);
  bool TapObject(engine::GameObject* object, long long frame, std::vector<engine::input::Event>& out);
  // Answers whether the finger is (still) steering.
  bool Steer(std::vector<engine::input::Event>& out);
  // Answers whether the finger is on a fire button (or just let one go).
  bool HoldFire(long long frame, std::vector<engine::input::Event>& out);

  long long nextTapFrame_ = 0;
  long long releaseFrame_ = -1;
  glm::vec2 releaseAt_{0.0f};
  int taps_ = 0;
  bool steering_ = false;
  glm::vec2 finger_{0.0f};
  engine::Ref<BulletInteractButtonDisplay> held_;
};

}  // namespace game
