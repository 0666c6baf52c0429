// Scene-level physics queries. They see the scene's world as of its last step
// (plus colliders added since); a scene without a world finds nothing. Bad
// arguments (non-finite, radius or distance <= 0, zero direction) find nothing
// and write one log line.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/layers.h"

namespace engine {
class Scene;
}

namespace engine::physics {

class Collider;

struct RaycastHit {
  Collider* collider = nullptr;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};  // of the surface hit, world space
  float distance = 0.0f;
};

// Colliders on the mask's layers whose shapes touch the sphere, triggers and static ones included, each once,
// in the order they joined the world.
std::vector<Collider*> OverlapSphere(Scene& scene, const glm::vec3& centre, float radius,
                                     uint32_t layerMask = kAllLayers);
// The nearest collider on the mask's layers along the ray (triggers included); `out` may be nullptr.
bool Raycast(Scene& scene, const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
             uint32_t layerMask = kAllLayers, RaycastHit* out = nullptr);

}  // namespace engine::physics
