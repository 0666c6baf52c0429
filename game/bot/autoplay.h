// The built-in player: an input source that plays as a finger would.
//
// Each frame it reads the loaded scene and taps what a player would tap: the
// start button on the start screen, and on the level-end panel the continue
// button and then the claim button. It never calls game operations itself;
// everything goes through the input events the window would produce.
#pragma once

#include <string_view>

#include "engine/input/input.h"

namespace game {

class Autoplay : public engine::input::Source {
 public:
  // Frames between two taps, so every tap is a separate down and up.
  static constexpr int kTapSpacing = 6;

  void Poll(long long frame, std::vector<engine::input::Event>& out) override;
  int Taps() const { return taps_; }

 private:
  bool TapButton(std::string_view name, long long frame, std::vector<engine::input::Event>& out);

  long long nextTapFrame_ = 0;
  long long releaseFrame_ = -1;
  glm::vec2 releaseAt_{0.0f};
  int taps_ = 0;
};

}  // namespace game
