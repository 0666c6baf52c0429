// EnemyDisplay: one enemy of the second phase.
//
// A humanoid that walks the arena's navigation mesh towards the world origin
// from kActivateSeconds after it becomes active. Projectiles damage it
// (TakeDamage for a direct hit, which also spends and feeds the level's shared
// damage credit; TakeExplodeDamage for an explosion, which does neither); it
// shows its health bar while hurt, flinches, and dies as a darkening ragdoll
// on the layer "DeadBody" that later explosions throw, drops what it carries,
// is counted by the level controller once, and fades away. Main thread only.
#pragma once

#include <glm/vec3.hpp>

#include "engine/anim/animator.h"
#include "engine/anim/humanoid_skeleton.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_colliders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"

namespace game {

class CharacterCanvas;
class ProjectileDisplay;

class EnemyDisplay : public engine::Cloneable<EnemyDisplay> {
 public:
  static constexpr float kActivateSeconds = 0.6f;

  float maxHealth = 0.0f;
  engine::Ref<engine::anim::Animator> animator;          // "isWalking" (bool), "Damage" (trigger)
  engine::Ref<engine::anim::HumanoidSkeleton> skeleton;  // turned into the ragdoll on death
  engine::Ref<engine::nav::NavMeshAgent> agent;
  engine::Ref<engine::physics::CapsuleCollider> capsuleCollider;
  // The body's renderers; their material instances darken and fade on death.
  std::vector<engine::Ref<engine::MeshRenderer>> bodyRenderers;
  engine::Ref<CharacterCanvas> characterCanvas;
  engine::Ref<engine::GameObject> canvasPosition;
  engine::Ref<engine::ParticleSystem> hitParticle;  // may be absent

  // A direct hit; false (and nothing else happens) when the enemy is already dead.
  bool TakeDamage(ProjectileDisplay& projectile);
  void TakeExplodeDamage(ProjectileDisplay& projectile);
  void ChangeColorOnDamage();
  void Death();
  void ExplodeEffect(glm::vec3 explodePosition);
  // Stops the enemy where it stands, for good.
  void ToIdle();

  bool IsDead() const { return _isDead; }
  float CurrentHealth() const { return _currentHealth; }

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void OnEnable() override;

 private:
  engine::Routine Activate();
  engine::Routine Damage();
  engine::Routine FadeOut();

  float _currentHealth = 0.0f;
  bool _isDead = false;
  bool _isTakingDamage = false;
  int particlePlayCount = 0;
};

}  // namespace game
