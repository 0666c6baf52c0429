// MouseOrbit: the pointer's movement ("Mouse X", "Mouse Y") adds to Euler
// angles, which the object's rotation eases towards (5 per second).
#pragma once

#include <glm/vec3.hpp>

#include "engine/scene/component.h"

namespace game {

class MouseOrbit : public engine::Cloneable<MouseOrbit> {
 public:
  const glm::vec3& Angles() const { return rot; }

 protected:
  void OnUpdate() override;

 private:
  glm::vec3 rot{0.0f};  // degrees
};

}  // namespace game
