/*
 * Feeds the distortion material from the hole's position and the camera, then blits the picture
 * through it. The shader is looked up until it is found, the material is made when first needed,
 * and each pass refreshes its values. A radius of 0 stands for no lens, and each reason for going
 * without one is logged through its own flag.
 */
#include "game/fx/black_hole_renderer.h"

#include <glm/geometric.hpp>

#include "engine/core/log.h"
#include "engine/render/black_hole_shaders.h"
#include "engine/render/camera.h"
#include "engine/render/shader_sources.h"
#include "game/fx/lens_geometry.h"

namespace game {

void BlackHoleRenderer::OnStart() {
  FindShader();
  if (!shader.empty()) material();
}

void BlackHoleRenderer::FindShader() {
  // Looks only while the name is empty, so a shader once found is kept and the per-frame call
  // stays cheap.
  if (shader.empty() && engine::FindShaderSource(engine::kBlackHoleDistortionShader))
    shader = engine::kBlackHoleDistortionShader;
}

// Dropping the material makes the next use build a new one, which reads EinsteinRadiusCompliance
// again.
void BlackHoleRenderer::OnDisable() { _material.reset(); }

engine::Material& BlackHoleRenderer::material() {
  if (!_material) {
    _material.emplace();
    _material->shader = shader;
    // Set on every new material, so turning the renderer off and on keeps the look.
    _material->SetFloat("_EinsteinR", EinsteinRadiusCompliance ? 1.0f : 0.0f);
  }
  return *_material;
}

void BlackHoleRenderer::Report(bool& reported, const std::string& why) {
  if (reported) return;
  reported = true;
  engine::log::Warn("fx", "black hole lens on \"" + gameObject().name + "\": " + why);
}

void BlackHoleRenderer::OnRenderImage(const engine::Camera& cam, engine::ImagePass& pass) {
  FindShader();  // art made after the scene started still gets its lens
  if (shader.empty()) {
    Report(reportedNoShader_, std::string("shader \"") + engine::kBlackHoleDistortionShader +
                                  "\" is not registered; the level is drawn without the lens");
    return;
  }
  engine::Material& m = material();
  engine::GameObject* hole = BH.Get();
  if (!hole) {
    m.SetFloat("_Rad", 0.0f);
    Report(reportedNoHole_, "no black hole is set; the lens is off");
    return;
  }
  const glm::vec3 at = hole->transform().Position();
  const glm::vec3 toHole = at - cam.transform().Position();
  // 57.29578 is 180 / pi, turning radians into degrees: 0.5 becomes about 28.6.
  const float angle = fx::AngleBetween(toHole, cam.transform().Forward()) * 57.29578f;
  m.SetFloat("_Ratio", ratio);
  m.SetFloat("_Distance", glm::distance(at, transform().Position()));
  // Behind the camera the projection mirrors the point onto the screen: no lens rather than a wrong one.
  if (glm::dot(toHole, cam.transform().Forward()) <= 0.0f) {
    m.SetVector("_Position", {0.5f, 0.5f, 0.0f, 0.0f});
    m.SetFloat("_Rad", 0.0f);
    Report(reportedBehind_, "the black hole is behind the camera; the lens is off while it stays there");
    pass.Blit(m);
    return;
  }
  const glm::vec3 screen = cam.WorldToScreenPoint(at);
  const float w = static_cast<float>(cam.PixelWidth());
  const float h = static_cast<float>(cam.PixelHeight());
  // Pixels become fractions of the screen with y flipped: on 1920 by 1080, the point (960, 270)
  // becomes (0.5, 0.75).
  m.SetVector("_Position", {screen.x / w, 1.0f - screen.y / h, 0.0f, 0.0f});
  // The faded value goes to the material alone; radius stays untouched, so the fade does not build
  // up from frame to frame.
  m.SetFloat("_Rad", fx::FadedRadius(radius, angle, cam.fieldOfView));
  pass.Blit(m);
}

}  // namespace game
