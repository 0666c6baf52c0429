// The game window and its input: SDL2 events turned into the engine's input
// events. The first finger of a touch screen is the pointer; the mouse stands
// in for it on a desktop (touch-made mouse events are ignored so one finger is
// not seen twice). Losing focus or going to the background pauses the game.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/input/input.h"

namespace app {

class SdlInput : public engine::input::Source {
 public:
  SdlInput() = default;
  SdlInput(const SdlInput&) = delete;
  ~SdlInput() override;

  bool Open(const std::string& title, int width, int height, std::string& error);
  void Poll(long long frame, std::vector<engine::input::Event>& out) override;
  // Shows the frame. Until the renderer lands the window shows the state in its title.
  void Present(const std::string& title);

  bool QuitRequested() const { return quit_; }
  bool Paused() const { return paused_; }

 private:
  glm::vec2 ToScreen(float windowX, float windowY) const;
  void UpdateScreenSize();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool quit_ = false;
  bool paused_ = false;
  bool fingerDown_ = false;
  SDL_FingerID finger_ = 0;
  std::string title_;
};

}  // namespace app
