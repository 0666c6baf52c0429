// The game window's input: SDL2 events turned into the engine's input events.
// The window itself belongs to the GL context (engine/render/gl/gl_context.h). The first finger of a touch screen is
// the pointer; the mouse stands in for it on a desktop (touch-made mouse events are ignored so one finger is not seen
// twice). Losing focus or going to the background pauses the game. Screen points are drawable pixels (more than window
// points on high-DPI screens), origin bottom-left; the screen size follows the window.
#pragma once

#include <SDL.h>

#include <vector>

#include "engine/input/input.h"

namespace app {

class SdlInput : public engine::input::Source {
 public:
  explicit SdlInput(SDL_Window* window);
  SdlInput(const SdlInput&) = delete;

  void Poll(long long frame, std::vector<engine::input::Event>& out) override;

  bool QuitRequested() const { return quit_; }
  bool Paused() const { return paused_; }

 private:
  glm::vec2 ToScreen(float windowX, float windowY) const;
  void UpdateScreenSize();

  SDL_Window* window_ = nullptr;
  glm::vec2 pixelsPerPoint_{1.0f};
  bool quit_ = false;
  bool paused_ = false;
  bool fingerDown_ = false;
  SDL_FingerID finger_ = 0;
};

}  // namespace app
