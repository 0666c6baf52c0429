// ProjectileDisplay: a collected bullet in flight.
//
// Added to the bullet's own scene object at launch. It gives the object a
// rigid body, launches it on a ballistic arc at the target and keeps it facing
// along its velocity. A plain bullet damages the first enemy its trigger
// touches; anything else it collides with (not tagged "Missile") ends it with
// "nohit". An explosive bullet explodes on its first collision: a trigger
// sphere grows to the type's explodeRadius in kExplodeSeconds and damages
// every enemy it reaches. Units: world units and seconds. Main thread only.
//
// Colliders: the bullet's own solid ball (switched off while it rode in the
// magazine) comes back for both kinds; it is what ends the shot on the ground.
// A plain bullet also gets a wider trigger, kHitRadius, that reaches enemies:
// fast shots cover about a unit per physics step. A plain bullet's collision
// is settled after the step's other contacts, so an enemy its trigger reaches
// in the same step is still hit. An explosion stops the projectile where it
// went off. A projectile that never lands ends after kMaxFlightSeconds or
// below kLostHeight (the pickup's own check at y < -1 normally comes first).
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_colliders.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"
#include "game/core/bullet_type_so.h"

namespace game {

class EnemyDisplay;

class ProjectileDisplay : public engine::Cloneable<ProjectileDisplay> {
 public:
  static constexpr float kGravity = -9.81f;
  static constexpr float kExplodeSeconds = 0.5f;
  static constexpr float kFlightScale = 0.3f;
  static constexpr float kGrowSeconds = 0.3f;        // an explosive bullet grows to kFlightScale after launch
  static constexpr float kHitRadius = 1.5f;          // local units: 0.45 at kFlightScale
  static constexpr float kSolidRadius = 0.35f;       // local; only for a bullet that brings no solid collider
  static constexpr float kMaxFlightSeconds = 10.0f;  // of physics steps, until the explosion
  static constexpr float kLostHeight = -10.0f;

  engine::Ref<engine::physics::Rigidbody> rigidbody;
  BulletTypeSO* bulletTypeSo = nullptr;

  // Places the bullet at the muzzle, gives it its body and launches it at `targetT`. Neither transform is
  // kept: the target is read once.
  void ActivateBullet(engine::Transform& firePosition, BulletTypeSO& bullet, engine::Transform& targetT);
  // Aims at `pos` and sets the launch velocity.
  void Launch(glm::vec3 pos);

  bool IsExploded() const { return isExplodeded; }
  glm::vec3 Target() const { return target; }
  // The growing blast and its look; empty before the explosion.
  engine::physics::SphereCollider* ExplosionSphere() const { return _blast.Get(); }
  engine::GameObject* ExplosionLook() const { return _blastLook.Get(); }
  engine::physics::SphereCollider* HitTrigger() const { return _hitTrigger.Get(); }
  // Enemies handed to TakeDamage / TakeExplodeDamage by this projectile.
  int DirectHits() const { return _directHits; }
  int ExplodeHits() const { return _explodeHits; }

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void OnDisable() override;
  void OnUpdate() override;
  void OnFixedUpdate() override;
  void OnTriggerEnter(const engine::Contact& contact) override;
  void OnCollisionEnter(const engine::Contact& contact) override;

 private:
  glm::vec3 CalculateLaunchData();
  engine::Routine Explode();

  void PrepareColliders(bool explosive);
  void ShowBlast(float radius);
  void EndWithoutHit();

  glm::vec3 target{0.0f};
  bool isExplodeded = false;
  float gravity = kGravity;

  engine::Ref<engine::physics::SphereCollider> _hitTrigger;
  engine::Ref<engine::physics::SphereCollider> _blast;
  engine::Ref<engine::GameObject> _blastLook;
  bool _collided = false;  // a plain bullet's collision, settled once the step's contacts are in
  float _flightSeconds = 0.0f;
  std::vector<engine::Ref<EnemyDisplay>> _blasted;  // reached by this explosion so far
  int _directHits = 0;
  int _explodeHits = 0;
};

}  // namespace game
