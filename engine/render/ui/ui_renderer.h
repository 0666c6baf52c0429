// UiRenderer: draws a scene's interface (draw_list.h) over the frame with GL ES 3.0.
//
// Frame order: the 3D renderer first, then Draw on top, then the present or
// readback. Draw uses the framebuffer and depth buffer bound at the time:
// world-space canvases are depth-tested against the 3D scene (without writing
// depth), screen-space ones are not. Masks need a stencil buffer in the
// target; without one they clip nothing (one warning). Everything is alpha
// blended, one shader; consecutive items with the same texture and stencil
// state go in one draw call. Draw leaves blending, depth and stencil tests
// off, and colour, depth and stencil writes on.
//
// Init and Draw need a current context; destroy the renderer before its
// context goes (it owns GL objects: buffers, the program, glyph textures).
#pragma once

#include <memory>
#include <string>

#include "engine/render/ui/draw_list.h"

namespace engine {

class Scene;

class UiRenderer {
 public:
  UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;
  ~UiRenderer();

  // Compiles the shader and makes the buffers; false with the reason when the context cannot.
  bool Init(std::string& error);
  // The viewport is the whole width x height target; the interface's pixels (application.h's screen size)
  // are stretched onto it, so the two should match.
  void Draw(const Scene& scene, int width, int height);
  // Starts making what the next Draw of `scene` needs (its glyph atlases) on worker threads and returns:
  // called before the scene is drawn, the two overlap.
  void Prepare(const Scene& scene) const;
  // Draws a list built earlier (see BuildDrawList).
  void Draw(const ui_draw::DrawList& list, int width, int height);

 private:
  struct Gpu;
  std::unique_ptr<Gpu> gpu_;
};

}  // namespace engine
