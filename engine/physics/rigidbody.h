// Rigidbody: makes its object (and the colliders on it and below it) a moving
// body of the scene's physics world.
//
// Dynamic bodies move their object after every step (world position and
// rotation written through the Transform); kinematic bodies follow their
// object, which code moves. The body's centre of mass is the volume-weighted
// centre of its solid colliders (the object's origin without any). Units: mass
// in kg, velocities in units/s and radians/s. Setters refuse non-finite values
// and masses <= 0 with one log line and keep the last good value. Values set
// while the body is out of the world (inactive or disabled) apply when it
// joins; leaving the world clears its velocities.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/component.h"

class btRigidBody;
class btCompoundShape;

namespace engine::physics {

class Collider;
class World;

enum class ForceMode {
  Force,           // N, spread over the next step
  Acceleration,    // units/s², spread over the next step, whatever the mass
  Impulse,         // N·s, at once
  VelocityChange,  // units/s, at once, whatever the mass
};

// Axes a body may not move or turn along (world axes), or-ed together.
enum Freeze : uint32_t {
  kFreezeNone = 0,
  kFreezePositionX = 1u << 0,
  kFreezePositionY = 1u << 1,
  kFreezePositionZ = 1u << 2,
  kFreezeRotationX = 1u << 3,
  kFreezeRotationY = 1u << 4,
  kFreezeRotationZ = 1u << 5,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
};

class Rigidbody : public Cloneable<Rigidbody, Component> {
 public:
  Rigidbody();
  explicit Rigidbody(float mass);
  Rigidbody(const Rigidbody& other);
  ~Rigidbody() override;

  float Mass() const { return mass_; }
  void SetMass(float mass);
  bool IsKinematic() const { return kinematic_; }
  void SetKinematic(bool kinematic);
  bool UseGravity() const { return useGravity_; }
  void SetUseGravity(bool useGravity);
  // Fractions of the linear / angular speed lost per second, each in [0, 1].
  float Drag() const { return drag_; }
  void SetDrag(float drag);
  float AngularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  uint32_t Constraints() const { return constraints_; }
  void SetConstraints(uint32_t freezeFlags);

  glm::vec3 Velocity() const;
  void SetVelocity(const glm::vec3& velocity);
  glm::vec3 AngularVelocity() const;
  void SetAngularVelocity(const glm::vec3& radiansPerSecond);

  // At the centre of mass; wakes the body. Ignored for kinematic bodies and outside the world.
  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  // A push away from `centre` (world space) of strength × (1 − d / radius), where d is the distance from
  // the centre to the body's centre of mass; a body farther than `radius` gets nothing. The push points
  // from the centre lowered by `upwardsModifier` (along −Y) to the body, so a positive modifier lifts
  // bodies as well. Radius must be > 0. A body right at the lowered centre is pushed straight up.
  void AddExplosionForce(float strength, const glm::vec3& centre, float radius, float upwardsModifier,
                         ForceMode mode = ForceMode::Impulse);

  bool IsSleeping() const;
  void WakeUp();
  // How a body falls asleep. By default once it has moved slower than 0.8 units/s and turned slower than
  // 1 radian/s for 2 s. With SetSleepThreshold (energy > 0) once its kinetic energy per kg (v²/2 plus its spin's
  // share) has stayed below `energy` for `seconds` instead: a thin limb rolling about its own axis then counts as
  // still, and a body still moving at 0.5 units/s does not. Refused (one log line) unless both are finite and
  // energy >= 0, seconds > 0; an energy of 0 restores the default.
  void SetSleepThreshold(float energy, float seconds);
  float SleepEnergy() const { return sleepEnergy_; }
  float SleepSeconds() const { return sleepSeconds_; }
  // World position of the centre of mass (the object's position outside the world).
  glm::vec3 WorldCenterOfMass() const;

  // The Bullet body, for joints: valid while the component is in the world, nullptr outside it. Its frame
  // is the centre-of-mass frame: the object's rotation at WorldCenterOfMass().
  btRigidBody* BulletBody() const { return body_.get(); }

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class World;
  void Changed();
  void Refuse(const char* what) const;

  float mass_ = 1.0f;
  bool kinematic_ = false;
  bool useGravity_ = true;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  uint32_t constraints_ = kFreezeNone;
  float sleepEnergy_ = 0.0f;  // 0: Bullet's own rule
  float sleepSeconds_ = 2.0f;
  glm::vec3 velocity_{0.0f};  // kept here while out of the world
  glm::vec3 angularVelocity_{0.0f};

  // Registration state, kept by the World.
  World* world_ = nullptr;
  std::unique_ptr<btRigidBody> body_;
  std::unique_ptr<btCompoundShape> compound_;
  std::vector<Collider*> attached_;  // every collider that moves with this body, in attach order
  std::vector<Collider*> solids_;    // the solid ones with a shape: compound children in this order
  glm::vec3 com_{0.0f};              // centre of mass in the object's rotated frame, world units
  glm::mat4 synced_{0.0f};
  glm::vec3 syncedScale_{1.0f};
  int depth_ = 0;
  uint32_t serial_ = 0;
  bool badPoseLogged_ = false;
  bool named_ = false;  // on a live object: log lines can name it
};

}  // namespace engine::physics
