// AsteroidRotation: spins the object about its own axes at a constant rate.
#pragma once

#include <glm/vec3.hpp>

#include "engine/scene/component.h"

namespace game {

class AsteroidRotation : public engine::Cloneable<AsteroidRotation> {
 public:
  glm::vec3 Rot{0.0f};  // degrees per second about x, y, z

 protected:
  void OnUpdate() override;
};

}  // namespace game
