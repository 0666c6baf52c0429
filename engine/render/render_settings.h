// The scene-wide look the renderer applies: sky, three-colour ambient light,
// reflection source and linear fog. One set for the running scene; a level
// scene starts from its builder's values and the second phase switches them.
#pragma once

#include <string>

#include <glm/vec4.hpp>

namespace engine {

struct RenderSettings {
  std::string skybox;  // sky material name
  glm::vec4 ambientSkyColor{0.6f, 0.7f, 0.9f, 1.0f};
  glm::vec4 ambientEquatorColor{0.5f, 0.5f, 0.5f, 1.0f};
  glm::vec4 ambientGroundColor{0.3f, 0.28f, 0.25f, 1.0f};
  std::string customReflection;  // cube map name; empty: the sky
  bool fog = false;
  glm::vec4 fogColor{0.7f, 0.75f, 0.8f, 1.0f};
  float fogStartDistance = 20.0f;
  float fogEndDistance = 80.0f;
};

// The settings in force. Main thread only.
RenderSettings& CurrentRenderSettings();

}  // namespace engine
