// What the player sees: a GL ES context (a window, or offscreen for headless
// screenshots), the scene renderer and the interface drawn on top of it.
//
// The frame loop calls Frame() from the runtime's draw hook, after the game's
// late step: it advances particles and trails every frame and draws when asked
// (a headless run draws only the frame it keeps). Pixels of the last frame
// drawn with `keep` set are kept for SaveScreenshot.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/sprite_library.h"

struct SDL_Window;

namespace engine {
class GlContext;
class Renderer;
class Scene;
class UiRenderer;
}  // namespace engine

namespace app {

class Display {
 public:
  static std::unique_ptr<Display> OpenWindow(int width, int height, std::string& error);
  static std::unique_ptr<Display> OpenHeadless(int width, int height, std::string& error);
  ~Display();

  SDL_Window* Window() const;  // nullptr when headless
  void Frame(engine::Scene& scene, float deltaTime, bool draw, bool keep);
  // Window: shows the frame drawn last. Headless: nothing.
  void Present();
  // Writes the kept frame; false with one line in `error` when nothing was kept or the file cannot be written.
  bool SaveScreenshot(const std::filesystem::path& file, std::string& error) const;
  // The kept frame, bottom row first; empty before one was kept.
  const engine::Bitmap& KeptFrame() const { return kept_; }

 private:
  Display();
  bool Init(std::string& error);

  std::unique_ptr<engine::GlContext> context_;
  std::unique_ptr<engine::Renderer> renderer_;
  std::unique_ptr<engine::UiRenderer> ui_;
  engine::Bitmap kept_;
};

}  // namespace app
