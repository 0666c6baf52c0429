// EnemyItemDisplay: something an enemy carries (a helmet, a pack) that falls
// off when the enemy dies, once.
//
// Drop detaches the item where it is, gives it a rigid body of its own with a
// little random toss and a convex collider made from the mesh it is drawn
// with (a small cube when that mesh is not loaded, as in runs that draw
// nothing). The item then stays in the scene.
#pragma once

#include <glm/vec3.hpp>

#include "engine/scene/component.h"

namespace game {

class EnemyItemDisplay : public engine::Cloneable<EnemyItemDisplay> {
 public:
  static constexpr glm::vec3 kDropImpulse{0.0f, 2.0f, 0.0f};  // N·s, plus up to 1 in a random direction
  static constexpr float kFallbackHullSize = 0.25f;

  bool isDropped = false;

  void Drop();
};

}  // namespace game
