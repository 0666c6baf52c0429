// Walkable ground for the navigation bake: a box whose top face agents walk
// on (its sides and bottom only block). The object's world transform, scale
// included, applies. Level builders place these before the scene is baked;
// later changes need another BakeScene.
#pragma once

#include <glm/vec3.hpp>

#include "engine/scene/component.h"

namespace engine::nav {

class NavSurface : public Cloneable<NavSurface, Component> {
 public:
  glm::vec3 size{1.0f};    // local units; y may be 0 for a flat sheet
  glm::vec3 centre{0.0f};  // local offset of the box centre
};

}  // namespace engine::nav
