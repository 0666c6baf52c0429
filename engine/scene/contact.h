// A contact handed to behaviours after a physics step.
#pragma once

#include <string>

#include <glm/vec3.hpp>

namespace engine {

class Component;
class GameObject;

struct Contact {
  Component* otherCollider = nullptr;  // the collider on the other object
  GameObject* otherObject = nullptr;
  glm::vec3 point{0.0f};               // world position of the first touch
  glm::vec3 normal{0.0f, 1.0f, 0.0f};  // from the other collider towards this one
  const std::string& OtherTag() const;
};

}  // namespace engine
