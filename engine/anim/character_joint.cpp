/*
 * Joins two rigid bodies with a cone-twist constraint built from this object's anchor and axes.
 * Connect checks both bodies, forms the joint frames at their present poses and hands the
 * constraint to the physics world, which owns it. A shared flag, cleared by the constraint's
 * destructor, tells the component whether its raw pointer may still be used. Enabling connects;
 * disabling and destruction disconnect.
 */
#include "engine/anim/character_joint.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/world.h"
#include "engine/scene/scene.h"

namespace engine::anim {

namespace {

// Tells its joint component when the world deletes it (a body left, or the world went).
class TrackedConeTwist final : public btConeTwistConstraint {
 public:
  TrackedConeTwist(btRigidBody& a, btRigidBody& b, const btTransform& frameA, const btTransform& frameB,
                   std::shared_ptr<bool> alive)
      : btConeTwistConstraint(a, b, frameA, frameB), alive_(std::move(alive)) {}
  // The flag is shared, so this write is valid even if the component has already gone.
  ~TrackedConeTwist() override { *alive_ = false; }

 private:
  std::shared_ptr<bool> alive_;
};

btVector3 Bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
btQuaternion Bt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }

// Bullet treats spans under about 3 degrees as locked solid, which fights the solver; keep them above.
float Span(float degrees) { return glm::radians(std::clamp(std::isfinite(degrees) ? degrees : 0.0f, 4.0f, 175.0f)); }

// The rotation whose X is the twist axis and whose Y is the swing axis (made perpendicular to it).
bool JointBasis(glm::vec3 twist, glm::vec3 swing, glm::quat& out) {
  if (!(glm::length(twist) > 1e-6f)) return false;
  twist = glm::normalize(twist);
  // Removes the part of swing that lies along twist: with twist (0,-1,0), a swing of (0,1,1)
  // becomes (0,0,1).
  swing -= twist * glm::dot(swing, twist);
  if (!(glm::length(swing) > 1e-6f)) {
    // Any perpendicular will do.
    swing = std::fabs(twist.y) < 0.9f ? glm::cross(glm::vec3(0, 1, 0), twist) : glm::cross(glm::vec3(1, 0, 0), twist);
  }
  swing = glm::normalize(swing);
  // Taking the third column as twist x swing makes the basis right-handed, as a conversion to a
  // quaternion requires.
  const glm::mat3 basis(twist, swing, glm::cross(twist, swing));
  out = glm::quat_cast(basis);
  return true;
}

}  // namespace

// joint_ and jointAlive_ are not copied; otherwise the copy's Disconnect would remove the
// original's joint. connected_ names the original's body until RemapReferences runs.
CharacterJoint::CharacterJoint(const CharacterJoint& other)
    : Cloneable(other),
      anchor(other.anchor),
      twistAxis(other.twistAxis),
      swingAxis(other.swingAxis),
      limits(other.limits),
      enableCollision(other.enableCollision),
      connected_(other.connected_) {}

CharacterJoint::~CharacterJoint() { Disconnect(); }

void CharacterJoint::SetConnectedBody(physics::Rigidbody* body) { connected_ = Ref<physics::Rigidbody>(body); }

// joint_ is not reset when the world deletes the constraint, so it may be used only while the flag
// is true.
bool CharacterJoint::IsConnected() const { return joint_ && jointAlive_ && *jointAlive_; }

void CharacterJoint::Disconnect() {
  if (IsConnected()) {
    if (auto* world = gameObject().scene().FindModule<physics::World>()) world->RemoveJoint(joint_);
  }
  joint_ = nullptr;
  jointAlive_.reset();
}

bool CharacterJoint::Connect() {
  // Done before any check, so a refused Connect leaves no old joint behind.
  Disconnect();
  auto refuse = [&](const std::string& why) {
    log::Warn("anim", "character joint on \"" + gameObject().name + "\" not joined: " + why);
    return false;
  };
  physics::Rigidbody* own = gameObject().GetComponent<physics::Rigidbody>();
  physics::Rigidbody* other = connected_.Get();
  if (!own) return refuse("no rigidbody on its object");
  if (!other) return refuse("no connected body");
  if (other == own) return refuse("connected to its own body");
  // In the constraint, A is the connected body and B is this object's own.
  btRigidBody* b = own->BulletBody();
  btRigidBody* a = other->BulletBody();
  if (!a || !b) return refuse("a body is not in the physics world");
  auto* world = gameObject().scene().FindModule<physics::World>();
  if (!world || &other->gameObject().scene() != &gameObject().scene())
    return refuse("the bodies are in different worlds");
  glm::quat basis;
  if (!JointBasis(twistAxis, swingAxis, basis)) return refuse("the twist axis has no direction");
  const glm::vec3 pivot = transform().TransformPoint(anchor);
  if (!std::isfinite(pivot.x) || !std::isfinite(pivot.y) || !std::isfinite(pivot.z)) return refuse("non-finite anchor");

  const glm::quat frame = glm::normalize(transform().Rotation() * basis);
  const float center = std::isfinite(limits.swingCenter) ? glm::radians(limits.swingCenter) : 0.0f;
  // Turning A's frame about Z tips its twist axis towards the swing axis. With swingCenter 60 and
  // swing1 60, the allowed range runs from 0 to 120 degrees.
  const glm::quat frameOnA = frame * glm::angleAxis(center, glm::vec3(0, 0, 1));
  const btTransform worldB(Bt(frame), Bt(pivot));
  const btTransform worldA(Bt(frameOnA), Bt(pivot));
  // Each joint gets a fresh flag, so the end of an earlier constraint cannot mark this one as
  // gone.
  jointAlive_ = std::make_shared<bool>(true);
  // The world frames are converted to each body's centre-of-mass space, the space Bullet expects
  // them in.
  auto joint = std::make_unique<TrackedConeTwist>(*a, *b, a->getCenterOfMassTransform().inverse() * worldA,
                                                  b->getCenterOfMassTransform().inverse() * worldB, jointAlive_);
  // Span keeps each limit within 4 to 175 degrees, so a limit of 0 still leaves 4 degrees of play.
  joint->setLimit(Span(limits.swing1), Span(limits.swing2), Span(limits.twist));
  joint_ = world->AddJoint(std::move(joint), enableCollision);
  return true;
}

void CharacterJoint::RemapReferences(const CloneMap& map) { map.Remap(connected_); }

void CharacterJoint::OnEnable() { Connect(); }

void CharacterJoint::OnDisable() { Disconnect(); }

}  // namespace engine::anim
