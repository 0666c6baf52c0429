// The main light's shadow map: a depth texture rendered from the light with
// an orthographic box fitted around what the camera sees up to the shadow
// distance (and stretched towards the light to catch casters outside the
// view). The box moves in whole texels, so shadows do not shimmer as the
// camera follows the hero. Needs the current context; Destroy before it goes.
#pragma once

#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/render/draw_list.h"
#include "engine/render/gl/gles.h"
#include "engine/render/instance_buffer.h"

namespace engine {

class ShaderLibrary;

struct ShadowMap {
  GLuint texture = 0;
  glm::mat4 matrix{1.0f};   // world -> map coordinates 0..1 (depth in z)
  float texelSize = 0.0f;   // in map coordinates
  float worldTexel = 0.0f;  // metres one texel covers
};

// The light's view box fitted around the corners of the camera's view (world space) and the casters.
// Exposed for tests; `mapSize` is the map's edge in texels.
// `worldTexel`, when given, receives the metres one texel covers.
glm::mat4 FitShadowBox(const glm::vec3 (&corners)[8], const glm::vec3& lightDirection,
                       const std::vector<DrawItem>& casters, int mapSize, float* worldTexel = nullptr);

class ShadowPass {
 public:
  // Renders the opaque casters into the map; `cameraCorners` are the eight corners of the camera's view
  // up to the shadow distance. Leaves its framebuffer bound: the caller rebinds its own target.
  const ShadowMap& Render(const std::vector<DrawItem>& items, const glm::vec3 (&cameraCorners)[8],
                          const glm::vec3& lightDirection, int mapSize, ShaderLibrary& shaders);
  void Destroy();

 private:
  bool Ensure(int size);

  GLuint framebuffer_ = 0;
  int size_ = 0;
  ShadowMap map_;
  InstanceBuffer instances_;
  std::vector<InstanceData> instanceData_;
};

}  // namespace engine
