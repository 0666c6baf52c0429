// Per-instance data of instanced mesh draws: the model matrix and the normal
// matrix (attribute locations 4..10, shader_sources.h). One buffer is filled
// per pass; each run of equal draws points the bound vertex array at its slice.
// Needs the current context; Destroy before the context goes.
#pragma once

#include <cstddef>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

#include "engine/render/gl/gles.h"

namespace engine {

struct InstanceData {
  glm::mat4 model{1.0f};
  glm::mat3 normalMatrix{1.0f};
};

class InstanceBuffer {
 public:
  void Upload(const std::vector<InstanceData>& instances);
  // On the bound vertex array: the instance attributes read from instance `first` on.
  void BindFrom(std::size_t first) const;
  void Destroy();

 private:
  GLuint buffer_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace engine
