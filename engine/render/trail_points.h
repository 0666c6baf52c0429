// The points of every trail in a scene: world positions with their ages, one
// added per frame while the trail emits (skipped while the object stands still),
// each dropped once older than the trail's `time`. Kept per scene; a trail
// that is disabled or destroyed loses its points. Main thread only.
#pragma once

#include <deque>
#include <unordered_map>

#include <glm/vec3.hpp>

namespace engine {

class Scene;
class TrailRenderer;

struct TrailPoint {
  glm::vec3 position{0.0f};
  float age = 0.0f;  // seconds since the point was laid
};

// Newest point first.
using TrailPointList = std::deque<TrailPoint>;

// Ages the points of every enabled trail of the scene by deltaTime, drops the expired ones and lays a new
// point for each emitting trail at its object's world position.
void AdvanceTrails(Scene& scene, float deltaTime);
// The trail's points; nullptr when it has none.
const TrailPointList* TrailPointsOf(const Scene& scene, const TrailRenderer& trail);
void ForgetTrail(Scene& scene, const TrailRenderer& trail);

}  // namespace engine
