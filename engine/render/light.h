// Light: a directional light. Its object's +Z is the direction the light
// travels (where it shines); position does not matter. The first enabled light
// of a scene is its main light, the only one that casts shadows; up to three
// more add their light without shadows.
#pragma once

#include <vector>

#include <glm/vec4.hpp>

#include "engine/scene/component.h"

namespace engine {

class Scene;

enum class LightShadows { None, Hard, Soft };

class Light : public Cloneable<Light, Component> {
 public:
  static constexpr int kMaxLights = 4;

  glm::vec4 color{1.0f, 0.96f, 0.88f, 1.0f};
  float intensity = 1.0f;
  LightShadows shadows = LightShadows::Soft;
  float shadowStrength = 0.75f;    // 0: no darkening, 1: full shadow
  float shadowNormalBias = 0.04f;  // metres the receiver is pushed along its normal before the lookup

  // The scene's enabled lights, main light first (the order they were enabled in).
  static const std::vector<Light*>& Enabled(const Scene& scene);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
