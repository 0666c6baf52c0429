// The values every shader of one camera's pass shares: camera, lights,
// ambient gradient, fog and the shadow map, set by name on each program the
// pass uses (where declared). The shadow map sits on texture unit 1.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/gl/gles.h"
#include "engine/render/gl/shader_program.h"

namespace engine {

class Scene;
struct RenderSettings;

struct FrameUniforms {
  glm::mat4 viewProjection{1.0f};
  glm::mat4 view{1.0f};
  glm::vec3 cameraPosition{0.0f};
  float time = 0.0f;

  int lightCount = 0;
  glm::vec3 lightDirection[4];
  glm::vec3 lightColor[4];
  glm::vec3 ambientSky{0.0f};
  glm::vec3 ambientEquator{0.0f};
  glm::vec3 ambientGround{0.0f};

  glm::vec4 fogColor{0.0f};
  glm::vec3 fog{0.0f};  // start, end, 1 when on

  GLuint shadowTexture = 0;
  glm::mat4 shadowMatrix{1.0f};
  glm::vec4 shadow{0.0f};  // strength (0: off), soft, texel size, normal bias
};

// Lights of the scene (main light first) and the render settings' ambient and fog.
void FillLighting(const Scene& scene, const RenderSettings& settings, FrameUniforms& out);
void ApplyFrameUniforms(const gl::ShaderProgram& program, const FrameUniforms& frame);

}  // namespace engine
