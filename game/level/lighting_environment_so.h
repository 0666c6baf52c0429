// LightingEnvironmentSO: the sky, ambient light and fog of a level's second
// phase (data asset from the level file).
#pragma once

#include <string>

#include <glm/vec4.hpp>

namespace game {

struct LightingEnvironmentSO {
  std::string skybox;
  glm::vec4 skyColor{1.0f};
  glm::vec4 equatorColor{1.0f};
  glm::vec4 groundColor{1.0f};
  std::string cubemap;
  bool useFog = false;
  glm::vec4 fogColor{1.0f};
  float fogStart = 0.0f;
  float fogEnd = 0.0f;

  // Writes these values into the engine's render settings.
  void SetLightingForSecondPhase() const;
};

}  // namespace game
