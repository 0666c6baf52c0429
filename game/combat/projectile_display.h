// ProjectileDisplay: a collected bullet in flight.
//
// Added to the bullet's own scene object at launch. It gives the object a
// rigid body, launches it on a ballistic arc at the target and keeps it facing
// along its velocity. A plain bullet damages the first enemy its trigger
// touches; anything else it collides with (not tagged "Missile") ends it with
// "nohit". An explosive bullet explodes on its first collision: a trigger
// sphere grows to the type's explodeRadius in kExplodeSeconds and damages
// every enemy it reaches. Units: world units and seconds. Main thread only.
#pragma once

#include <glm/vec3.hpp>

#include "engine/physics/rigidbody.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "game/core/bullet_type_so.h"

namespace game {

class ProjectileDisplay : public engine::Cloneable<ProjectileDisplay> {
 public:
  static constexpr float kGravity = -9.81f;
  static constexpr float kExplodeSeconds = 0.5f;
  static constexpr float kFlightScale = 0.3f;

  engine::Ref<engine::physics::Rigidbody> rigidbody;
  BulletTypeSO* bulletTypeSo = nullptr;

  // Places the bullet at the muzzle, gives it its body and launches it at `targetT`.
  void ActivateBullet(engine::Transform& firePosition, BulletTypeSO& bullet, engine::Transform& targetT);
  // Aims at `pos` and sets the launch velocity.
  void Launch(glm::vec3 pos);

  bool IsExploded() const { return isExplodeded; }
  glm::vec3 Target() const { return target; }

  void RemapReferences(const engine::CloneMap& map) override { map.Remap(rigidbody); }

 protected:
  void OnFixedUpdate() override;
  void OnTriggerEnter(const engine::Contact& contact) override;
  void OnCollisionEnter(const engine::Contact& contact) override;

 private:
  glm::vec3 CalculateLaunchData();
  engine::Routine Explode();

  glm::vec3 target{0.0f};
  bool isExplodeded = false;
  float gravity = kGravity;
};

}  // namespace game
