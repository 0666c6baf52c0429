// An offscreen target: a colour texture (RGBA8, sampled linearly) with a
// depth24/stencil8 buffer, for cameras that feed image effects or draw into a
// named texture. Needs the current context; Destroy before the context goes.
#pragma once

#include "engine/render/gl/gles.h"

namespace engine {

struct RenderTarget {
  GLuint framebuffer = 0;
  GLuint colour = 0;        // texture
  GLuint depthStencil = 0;  // renderbuffer
  int width = 0;
  int height = 0;

  // (Re)makes the buffers when the size differs; false (and logged) when the framebuffer is incomplete.
  bool Ensure(int w, int h);
  void Destroy();
};

}  // namespace engine
