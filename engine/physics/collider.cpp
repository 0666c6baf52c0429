/*
 * Connects a collider's component life to the physics world: enabling registers it, disabling or
 * destroying it takes it out. Setters store the new value first, then have the world refresh the
 * shape if the collider is registered; otherwise the value waits in the fields. Bounds are
 * computed from the Bullet shape on each call.
 */
#include "engine/physics/collider.h"

#include <string>

#include "engine/core/log.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/world.h"
#include "engine/scene/scene.h"

namespace engine::physics {

// Out of line: the Bullet types are complete only here.
Collider::Collider() = default;

// Only the settings are copied; registration state keeps its defaults, so the copy starts outside
// any world.
Collider::Collider(const Collider& other) : Component(other), isTrigger_(other.isTrigger_), center_(other.center_) {}

Collider::~Collider() {
  if (world_) world_->RemoveCollider(*this);
}

void Collider::OnCreate() { named_ = true; }

void Collider::OnEnable() {
  named_ = true;
  gameObject().scene().Module<World>().AddCollider(*this);
}

void Collider::OnDisable() {
  if (world_) world_->RemoveCollider(*this);
}

void Collider::SetTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  if (world_) world_->RefreshCollider(*this, false, true);
}

void Collider::SetCenter(const glm::vec3& center) {
  if (!Finite(center)) {
    Refuse("a non-finite centre");
    return;
  }
  center_ = center;
  if (world_) world_->RefreshCollider(*this, false, false);
}

void Collider::SizeChanged() {
  if (world_) world_->ResizeInPlace(*this);
}

void Collider::Refuse(std::string_view what) const {
  // Before it is on a live object (say, in its constructor) there is no name to give.
  const std::string who = named_ ? "collider on \"" + gameObject().name + "\"" : std::string("a collider");
  log::Warn("physics", who + " refused " + std::string(what));
}

Aabb Collider::Bounds() const {
  btVector3 min, max;
  if (object_ && object_->getBroadphaseHandle()) {
    shape_->getAabb(object_->getWorldTransform(), min, max);
    return {ToGlm(min), ToGlm(max)};
  }
  if (body_ && shape_ && !isTrigger_ && body_->BulletBody()) {
    // The child pose is relative to the body's centre of mass, so it goes on the right: an
    // unrotated body at (0, 2, 0) with a child at (1, 0, 0) gives (1, 2, 0).
    const btTransform pose = body_->BulletBody()->getWorldTransform() * ToBt(childPosition_, childRotation_);
    shape_->getAabb(pose, min, max);
    return {ToGlm(min), ToGlm(max)};
  }
  const glm::vec3 p = transform().Position();
  return {p, p};
}

}  // namespace engine::physics
