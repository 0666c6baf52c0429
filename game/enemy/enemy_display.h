// EnemyDisplay: one enemy of the second phase.
//
// For now it carries what the level controller needs when it gathers the
// waves: its share of health, its navigation agent and the stop on contact.
// Walking, damage, death and the ragdoll come with the second phase.
#pragma once

#include "engine/anim/animator.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace game {

class EnemyDisplay : public engine::Cloneable<EnemyDisplay> {
 public:
  float maxHealth = 0.0f;
  engine::Ref<engine::anim::Animator> animator;
  engine::Ref<engine::nav::NavMeshAgent> agent;

  // Stops the enemy where it stands, for good.
  void ToIdle();

  void RemapReferences(const engine::CloneMap& map) override {
    map.Remap(animator);
    map.Remap(agent);
  }
};

}  // namespace game
