// A box that agents walk around: the bake carves its footprint (grown by the
// agent radius) out of every surface it stands on or hangs low over. Its top
// is not walkable. World transform and scale apply; baked once, like surfaces.
#pragma once

#include <glm/vec3.hpp>

#include "engine/scene/component.h"

namespace engine::nav {

class NavObstacle : public Cloneable<NavObstacle, Component> {
 public:
  glm::vec3 size{1.0f};    // local units, each above 0
  glm::vec3 centre{0.0f};  // local offset of the box centre
};

}  // namespace engine::nav
