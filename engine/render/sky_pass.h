// The sky behind everything for cameras that clear to it: a vertical gradient
// from the sky material of the render settings ("_SkyColor" overhead,
// "_HorizonColor", "_GroundColor" below, "_Exponent" for the band), or from
// the ambient colours when the settings name no material.
#pragma once

#include <set>
#include <string>

#include <glm/mat4x4.hpp>

#include "engine/render/material.h"

namespace engine {

class ShaderLibrary;
struct RenderSettings;

class SkyPass {
 public:
  // The material the sky is drawn with (a temporary made from the ambient colours when none is named).
  Material SkyMaterial(const RenderSettings& settings);
  // Draws at the far plane wherever the bound target holds nothing nearer, without writing depth: after the
  // opaque meshes, only the open sky is shaded.
  void Draw(ShaderLibrary& shaders, const Material& sky, const glm::mat4& projection, const glm::mat4& view);

 private:
  std::set<std::string, std::less<>> reported_;
};

}  // namespace engine
