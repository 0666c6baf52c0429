#include "engine/render/sky_pass.h"

#include <glm/matrix.hpp>

#include "engine/core/log.h"
#include "engine/render/image_effect.h"
#include "engine/render/render_settings.h"
#include "engine/render/shader_library.h"

namespace engine {

Material SkyPass::SkyMaterial(const RenderSettings& settings) {
  if (!settings.skybox.empty()) {
    if (const Material* named = FindMaterial(settings.skybox)) return *named;
    if (reported_.emplace(settings.skybox).second)
      log::Warn("render", "no sky material \"" + settings.skybox + "\": the sky takes the ambient colours");
  }
  Material sky;
  sky.shader = "Skybox";
  sky.SetVector("_SkyColor", settings.ambientSkyColor);
  sky.SetVector("_HorizonColor", settings.ambientEquatorColor);
  sky.SetVector("_GroundColor", settings.ambientGroundColor);
  return sky;
}

void SkyPass::Draw(ShaderLibrary& shaders, const Material& sky, const glm::mat4& projection, const glm::mat4& view) {
  const gl::ShaderProgram& program = shaders.Builtin("Skybox");
  // Drawn after the opaque meshes, at the far plane: only where nothing covers it is it shaded at all.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  program.Use();
  ShaderLibrary::ApplyMaterial(program, sky);
  // Directions only: the sky sits at infinity whatever the camera's position.
  program.Set("uInverseViewProjection", glm::inverse(projection * glm::mat4(glm::mat3(view))));
  DrawFullScreenTriangle(shaders.EmptyVertexArray());
  glDepthMask(GL_TRUE);
}

}  // namespace engine
