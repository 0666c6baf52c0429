// What a frame asked of GL: draw calls, the triangles they cover and the
// state changes between them. Calls are counted as made, redundant ones too:
// that is what the driver sees.
#pragma once

#include <cstdint>

namespace engine {

struct RenderStats {
  int draws = 0;
  std::int64_t triangles = 0;  // every instance counted
  int programBinds = 0;
  int textureBinds = 0;
  int blendChanges = 0;  // blend enable, disable, function and equation
  int bufferBinds = 0;   // vertex arrays, vertex and index buffers, framebuffers

  int StateChanges() const { return programBinds + textureBinds + blendChanges + bufferBinds; }
};

// The whole frame before the latest Renderer::RenderScene: from one RenderScene to the next, so the
// interface drawn over the scene is in it. Main thread only.
const RenderStats& LastFrameStats();

}  // namespace engine
