// A current OpenGL ES 3.0 context and the target it draws into.
//
// Two kinds: a window (SDL2, double-buffered, vsync) and a headless one (EGL
// surfaceless on Mesa, or a pbuffer where that is missing) that draws into an
// offscreen framebuffer with colour and depth24/stencil8. Both leave their
// target bound as GL_FRAMEBUFFER and are current on the creating thread from
// creation on. Failure answers nullptr and an error string; nothing crashes.
// Sizes are pixels. Only one context at a time: destroying it releases the
// shared caches (sprite textures, mesh buffers) first.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/render/sprite_library.h"

struct SDL_Window;

namespace engine {

class GlContext {
 public:
  struct Impl;
  explicit GlContext(std::unique_ptr<Impl> impl);
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;
  ~GlContext();

  bool Headless() const;
  // The size of the target in pixels (the window's drawable size, which is larger than the window on
  // high-DPI screens).
  glm::ivec2 DrawableSize() const;
  // Headless only: gives the offscreen target a new size (contents undefined). Ignored for a window.
  void Resize(int width, int height);
  // The framebuffer object that is the context's target (0 for a window).
  unsigned int TargetFramebuffer() const;
  // Binds the target framebuffer and sets the viewport to all of it.
  void BindTarget() const;
  // Window: presents the frame. Headless: waits for the frame to finish.
  void SwapBuffers();
  // The target's pixels, bottom row first (read before SwapBuffers for a window).
  Bitmap ReadPixels() const;
  // The window, for input and size events; nullptr when headless.
  SDL_Window* Window() const;
  // GL_RENDERER and GL_VERSION, for the log.
  std::string Description() const;

 private:
  std::unique_ptr<Impl> impl_;
};

// A resizable, high-DPI aware window (portrait 540 x 960 by default) with a GL ES 3.0 context, vsync on.
std::unique_ptr<GlContext> CreateWindowContext(std::string_view title, int width, int height, std::string& error);
inline std::unique_ptr<GlContext> CreateWindowContext(std::string_view title, std::string& error) {
  return CreateWindowContext(title, 540, 960, error);
}
// An offscreen context with no display at all.
std::unique_ptr<GlContext> CreateHeadlessContext(int width, int height, std::string& error);

}  // namespace engine
