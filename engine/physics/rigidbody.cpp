/*
 * Holds a body's settings and passes them on to Bullet while the component is in a world. Enabling
 * adds it to the scene's world; disabling or destroying it removes it. Setters validate first,
 * then store the value, and those whose effect goes beyond a single Bullet call let the world
 * refresh the body through Changed(). Velocities live in the Bullet body while there is one and in
 * the component's own fields otherwise.
 */
#include "engine/physics/rigidbody.h"

#include <string>

#include "engine/core/log.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/collider.h"
#include "engine/physics/world.h"
#include "engine/scene/scene.h"

namespace engine::physics {

// Out of line: the Bullet types are complete only here.
Rigidbody::Rigidbody() = default;

Rigidbody::Rigidbody(float mass) { SetMass(mass); }

// Copies settings and stored velocities but no registration state, so the copy starts outside any
// world, without a Bullet body, and joins through its own OnEnable.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Cloneable(other),
      mass_(other.mass_),
      kinematic_(other.kinematic_),
      useGravity_(other.useGravity_),
      drag_(other.drag_),
      angularDrag_(other.angularDrag_),
      constraints_(other.constraints_),
      sleepEnergy_(other.sleepEnergy_),
      sleepSeconds_(other.sleepSeconds_),
      velocity_(other.velocity_),
      angularVelocity_(other.angularVelocity_) {}

// Runs before the members are destroyed, so the world can still reach the Bullet body and shape
// while it takes them out.
Rigidbody::~Rigidbody() {
  if (world_) world_->RemoveBody(*this);
}

void Rigidbody::OnCreate() { named_ = true; }

void Rigidbody::OnEnable() {
  named_ = true;
  gameObject().scene().Module<World>().AddBody(*this);
}

void Rigidbody::OnDisable() {
  if (world_) world_->RemoveBody(*this);
}

void Rigidbody::Changed() {
  if (world_) world_->RefreshBody(*this);
}

// The object's name is read only once named_ is set, because a setter can run before the component
// has an object, as SetMass does in the constructor.
void Rigidbody::Refuse(const char* what) const {
  const std::string who = named_ ? "rigidbody on \"" + gameObject().name + "\"" : std::string("a rigidbody");
  log::Warn("physics", who + " refused " + what);
}

void Rigidbody::SetMass(float mass) {
  if (!Finite(mass) || mass <= 0.0f) {
    Refuse(("mass " + std::to_string(mass)).c_str());
    return;
  }
  mass_ = mass;
  Changed();
}

void Rigidbody::SetKinematic(bool kinematic) {
  if (kinematic == kinematic_) return;
  kinematic_ = kinematic;
  Changed();
}

void Rigidbody::SetUseGravity(bool useGravity) {
  if (useGravity == useGravity_) return;
  useGravity_ = useGravity;
  Changed();
}

void Rigidbody::SetDrag(float drag) {
  if (!Finite(drag) || drag < 0.0f || drag > 1.0f) {
    Refuse("a drag outside [0, 1]");
    return;
  }
  drag_ = drag;
  // Bullet sets both dampings in one call, so the unchanged one is passed along again.
  if (body_) body_->setDamping(drag_, angularDrag_);
}

void Rigidbody::SetAngularDrag(float drag) {
  if (!Finite(drag) || drag < 0.0f || drag > 1.0f) {
    Refuse("an angular drag outside [0, 1]");
    return;
  }
  angularDrag_ = drag;
  if (body_) body_->setDamping(drag_, angularDrag_);
}

void Rigidbody::SetConstraints(uint32_t freezeFlags) {
  if (freezeFlags == constraints_) return;
  constraints_ = freezeFlags;
  Changed();
}

glm::vec3 Rigidbody::Velocity() const { return body_ ? ToGlm(body_->getLinearVelocity()) : velocity_; }

void Rigidbody::SetVelocity(const glm::vec3& velocity) {
  if (!Finite(velocity)) {
    Refuse("a non-finite velocity");
    return;
  }
  if (!body_) {
    velocity_ = velocity;
    return;
  }
  if (kinematic_) return;  // a kinematic body's velocity is its object's motion
  body_->setLinearVelocity(ToBt(velocity));
  // A sleeping body is not moved by the step, so without waking it the new velocity would have no
  // visible effect.
  body_->activate(true);
}

glm::vec3 Rigidbody::AngularVelocity() const { return body_ ? ToGlm(body_->getAngularVelocity()) : angularVelocity_; }

void Rigidbody::SetAngularVelocity(const glm::vec3& radiansPerSecond) {
  if (!Finite(radiansPerSecond)) {
    Refuse("a non-finite angular velocity");
    return;
  }
  if (!body_) {
    angularVelocity_ = radiansPerSecond;
    return;
  }
  if (kinematic_) return;
  body_->setAngularVelocity(ToBt(radiansPerSecond));
  body_->activate(true);
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
  if (!Finite(force)) {
    Refuse("a non-finite force");
    return;
  }
  if (!body_ || kinematic_) return;
  // Bullet divides forces and impulses by the mass, so the two modes that ignore mass multiply by
  // it first. An acceleration of 10 on a 4 kg body is applied as 40 N, which gives 10 units/s²
  // again.
  switch (mode) {
    case ForceMode::Force:
      body_->applyCentralForce(ToBt(force));
      break;
    case ForceMode::Acceleration:
      body_->applyCentralForce(ToBt(force * mass_));
      break;
    case ForceMode::Impulse:
      body_->applyCentralImpulse(ToBt(force));
      break;
    case ForceMode::VelocityChange:
      body_->applyCentralImpulse(ToBt(force * mass_));
      break;
  }
  body_->activate(true);
}

void Rigidbody::AddExplosionForce(float strength, const glm::vec3& centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
  if (!Finite(strength) || !Finite(centre) || !Finite(upwardsModifier) || !Finite(radius) || radius <= 0.0f) {
    Refuse("an explosion with a non-finite value or a radius <= 0");
    return;
  }
  if (!body_ || kinematic_) return;
  const glm::vec3 body = WorldCenterOfMass();
  const float distance = glm::length(body - centre);
  // The falloff is measured from the real centre; only the direction below uses the lowered one.
  // With strength 100, radius 10, the centre at the origin, a body at (4, 0, 0) and a modifier of
  // 3, the size is 100 × 0.6 = 60, the direction (0.8, 0.6, 0) and the push (48, 36, 0).
  if (distance > radius) return;
  glm::vec3 direction = body - (centre - glm::vec3(0.0f, upwardsModifier, 0.0f));
  const float length = glm::length(direction);
  // A near-zero length cannot be divided by, so the push falls back to straight up.
  direction = length > 1e-6f ? direction / length : glm::vec3(0.0f, 1.0f, 0.0f);
  AddForce(direction * (strength * (1.0f - distance / radius)), mode);
}

void Rigidbody::SetSleepThreshold(float energy, float seconds) {
  if (!Finite(energy) || !Finite(seconds) || energy < 0.0f || seconds <= 0.0f) {
    Refuse("a sleep threshold that is negative, not finite or without a positive time");
    return;
  }
  sleepEnergy_ = energy;
  // An energy of 0 drops the given time and puts back 2 s, though the time must still be positive
  // to get this far: (0, 5) is stored as 0 and 2.
  sleepSeconds_ = energy > 0.0f ? seconds : 2.0f;
}

// A kinematic body never counts as sleeping, and neither does one outside the world.
bool Rigidbody::IsSleeping() const { return body_ && !kinematic_ && body_->getActivationState() == ISLAND_SLEEPING; }

void Rigidbody::WakeUp() {
  if (body_ && !kinematic_) body_->activate(true);
}

glm::vec3 Rigidbody::WorldCenterOfMass() const {
  if (body_) return ToGlm(body_->getWorldTransform().getOrigin());
  return transform().Position();
}

}  // namespace engine::physics
