// Character joint: a ball-and-socket joint with cone and twist limits (Bullet's cone-twist constraint)
// between this object's Rigidbody and a connected Rigidbody, the way ragdoll limbs hang together.
//
// The joint frame lives in this object's local space: `anchor` is the pivot, `twistAxis` the axis
// the connected part twists about (along the bone), `swingAxis` the direction swing1 is measured
// towards (perpendicular to the twist axis); swing2 is measured towards twistAxis x swingAxis.
// Limits are in degrees. Swing1 may be centred off the rest pose by `swingCenter` degrees, so a knee
// bends one way only: it allows [swingCenter - swing1, swingCenter + swing1] towards swingAxis.
//
// The joint forms when it is enabled while both bodies are in the same physics world, at the poses
// they have then; that pose is the joint's rest pose. It goes when disabled or destroyed, or when
// either body leaves the world (Connect() joins again). Change settings before it forms, or call
// Connect() to re-form it at the present poses.
#pragma once

#include <memory>

#include <glm/vec3.hpp>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"

class btTypedConstraint;

namespace engine::physics {
class Rigidbody;
}

namespace engine::anim {

struct JointLimits {
  float twist = 20.0f;   // either way about the twist axis
  float swing1 = 30.0f;  // towards / away from swingAxis
  float swing2 = 30.0f;  // sideways
  float swingCenter = 0.0f;
};

class CharacterJoint : public Cloneable<CharacterJoint, Component> {
 public:
  CharacterJoint() = default;
  // A copy is not joined until it is enabled in its own world.
  CharacterJoint(const CharacterJoint& other);
  ~CharacterJoint() override;

  glm::vec3 anchor{0.0f};
  glm::vec3 twistAxis{0.0f, -1.0f, 0.0f};
  glm::vec3 swingAxis{0.0f, 0.0f, 1.0f};
  JointLimits limits;
  bool enableCollision = false;  // whether the two joined bodies still collide with each other

  physics::Rigidbody* ConnectedBody() const { return connected_.Get(); }
  void SetConnectedBody(physics::Rigidbody* body);

  // (Re)forms the joint at the bodies' present poses; false (and one log line) when it cannot:
  // no body on this object, no connected body, or either not in a world.
  bool Connect();
  void Disconnect();
  bool IsConnected() const;

  void RemapReferences(const CloneMap& map) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Ref<physics::Rigidbody> connected_;
  btTypedConstraint* joint_ = nullptr;  // owned by the world
  std::shared_ptr<bool> jointAlive_;    // cleared by the constraint itself when the world drops it
};

}  // namespace engine::anim
