// EnemyDisplay: one enemy of the second phase.
//
// A humanoid that walks the arena's navigation mesh towards the world origin
// from kActivateSeconds after it becomes active. Its health is full from the
// moment it becomes active (a hit in the first moments does not find it at
// 0), and the start of its walk does not heal it. Projectiles damage it
// (TakeDamage for a direct hit, which also spends and feeds the level's shared
// damage credit; TakeExplodeDamage for an explosion, which does neither); it
// shows its health bar while hurt, flinches, and dies as a darkening ragdoll
// on the layer "DeadBody" that every explosion reaching it throws, drops what
// it carries, is counted by the level controller once, and fades away. Once
// stopped by ToIdle it stands still, hits or not. Main thread only.
#pragma once

#include <glm/vec3.hpp>

#include "engine/anim/animator.h"
#include "engine/anim/humanoid_skeleton.h"
#include "engine/anim/ragdoll.h"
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
  // The damage reaction: a short step back and a flinch, then walking on.
  static constexpr float kStepBack = 0.1f;
  static constexpr float kFlinchTurnDivisor = 100.0f;  // the agent barely turns while it flinches
  static constexpr float kFlinchSeconds = 0.3f;
  static constexpr float kRecoverSeconds = 0.5f;
  static constexpr int kHitParticleEvery = 3;  // direct hits 1, 4, 7, ... play the hit particle
  static constexpr glm::vec3 kDeathEffectOffset{0.0f, 0.5f, 0.0f};
  static constexpr float kDarkenSeconds = 1.0f;
  static constexpr float kFadeDelaySeconds = 5.0f;
  static constexpr float kFadeSeconds = 1.0f;
  // The push of an explosion on a dead body, an impulse on its hips.
  static constexpr float kExplosionForce = 500.0f;
  static constexpr float kExplosionRadius = 20.0f;
  static constexpr float kExplosionUpwards = 5.0f;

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
  bool IsTakingDamage() const { return _isTakingDamage; }
  bool IsIdle() const { return _isIdle; }
  // The bodies the skeleton became on death; empty while alive.
  const engine::anim::Ragdoll& BodyRagdoll() const { return _ragdoll; }

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine Activate();
  engine::Routine Damage();
  engine::Routine FadeOut();
  void CreateHealthBar();
  void WalkToOrigin();
  engine::anim::HumanoidSkeleton* FindSkeleton();

  float _currentHealth = 0.0f;
  bool _isDead = false;
  bool _isTakingDamage = false;
  int particlePlayCount = 0;
  bool _isHurt = false;  // since it last became active
  bool _isIdle = false;  // stopped by ToIdle for good
  engine::anim::Ragdoll _ragdoll;
};

}  // namespace game
