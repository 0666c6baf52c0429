/*
 * Gathers the lights, ambient colours and fog of a scene into one struct and sends that struct to
 * a shader program. FillLighting leaves the camera, time and shadow fields untouched, so those
 * have to be filled separately. ApplyFrameUniforms writes to the program in use, so the caller
 * must make it current first.
 */
#include "engine/render/frame_uniforms.h"

#include <glm/geometric.hpp>

#include "engine/render/light.h"
#include "engine/render/render_settings.h"
#include "engine/scene/game_object.h"

namespace engine {

void FillLighting(const Scene& scene, const RenderSettings& settings, FrameUniforms& out) {
  out.lightCount = 0;
  for (const Light* light : Light::Enabled(scene)) {
    // Lights beyond the limit are dropped in the order Light::Enabled yields them, so earlier
    // lights keep their slots.
    if (out.lightCount == Light::kMaxLights) break;
    out.lightDirection[out.lightCount] = glm::normalize(light->transform().Forward());
    out.lightColor[out.lightCount] = glm::vec3(light->color) * light->intensity;
    ++out.lightCount;
  }
  out.ambientSky = glm::vec3(settings.ambientSkyColor);
  out.ambientEquator = glm::vec3(settings.ambientEquatorColor);
  out.ambientGround = glm::vec3(settings.ambientGroundColor);
  out.fogColor = settings.fogColor;
  out.fog = {settings.fogStartDistance, settings.fogEndDistance, settings.fog ? 1.0f : 0.0f};
}

void ApplyFrameUniforms(const gl::ShaderProgram& program, const FrameUniforms& frame) {
  program.Set("uViewProjection", frame.viewProjection);
  program.Set("uView", frame.view);
  program.Set("uCameraPosition", frame.cameraPosition);
  program.Set("uTime", frame.time);
  program.Set("uLightCount", frame.lightCount);
  // Set sends a single vec3, so the arrays go up with raw calls: two lights are six consecutive
  // floats. An unlit scene sends only the zero count.
  if (const GLint at = program.Location("uLightDirection"); at >= 0 && frame.lightCount > 0) {
    glUniform3fv(at, frame.lightCount, &frame.lightDirection[0].x);
    glUniform3fv(program.Location("uLightColor"), frame.lightCount, &frame.lightColor[0].x);
  }
  program.Set("uAmbientSky", frame.ambientSky);
  program.Set("uAmbientEquator", frame.ambientEquator);
  program.Set("uAmbientGround", frame.ambientGround);
  program.Set("uFogColor", frame.fogColor);
  program.Set("uFog", frame.fog);
  program.Set("uShadowMatrix", frame.shadowMatrix);
  program.Set("uShadow", frame.shadow);
  if (program.Has("uShadowMap")) program.SetTexture("uShadowMap", 1, frame.shadowTexture);
}

}  // namespace engine
