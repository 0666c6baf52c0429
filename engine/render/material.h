// Materials: a shader by name and its named properties.
//
// The library holds the shared materials by name (MeshRenderer::sharedMaterials,
// RenderSettings::skybox). Changing a shared material changes every renderer
// that uses it; a renderer that needs its own (an enemy fading out) asks for an
// instance (MeshRenderer::MaterialInstance). Colours are linear rgba in 0..1;
// alpha below 1 draws the material blended, after the opaque ones.
//
// Shaders the renderer knows: "Standard" (lit, vertex colour x color, shadows,
// fog), "Unlit" (color only), "Skybox" (vertical gradient: vectors "_SkyColor",
// "_HorizonColor", "_GroundColor"), "Particle" (additive billboard), and any
// the renderer registers later. Unknown shaders draw as "Standard" (logged once).
#pragma once

#include <map>
#include <string>
#include <string_view>

#include <glm/vec4.hpp>

namespace engine {

struct Material {
  std::string shader = "Standard";
  glm::vec4 color{1.0f};
  std::string texture;  // sprite name (sprite_library.h); empty: none
  std::map<std::string, float, std::less<>> floats;
  std::map<std::string, glm::vec4, std::less<>> vectors;

  void SetFloat(std::string_view property, float value);
  float GetFloat(std::string_view property, float fallback = 0.0f) const;
  void SetVector(std::string_view property, const glm::vec4& value);
  glm::vec4 GetVector(std::string_view property, const glm::vec4& fallback = glm::vec4(0.0f)) const;
  bool Transparent() const { return color.a < 0.999f; }
};

// Adds or replaces a shared material and answers it. Stable address while the name stays registered.
Material& RegisterMaterial(std::string name, Material material);
// nullptr for an unknown name.
Material* FindMaterial(std::string_view name);
void ClearMaterials();

}  // namespace engine
