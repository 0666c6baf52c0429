/*
 * Stores local position, rotation and scale for the nodes of a tree and derives world values on
 * demand. Setters write a local field and call MarkDirty, which flags the subtree; LocalToWorld
 * rebuilds a flagged matrix from the parent's and caches it. World rotation and scale are not
 * cached but multiplied up the parent chain on each call. Code that writes local fields directly
 * must mark the subtree itself.
 */
#include "engine/scene/transform.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/game_object.h"

namespace engine {
namespace {

// fmod keeps the sign: 725 gives 5, while -90 stays -90 and becomes 270.
float Wrap360(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0.0f) d += 360.0f;
  // Values a hair below 360 print as 360; fold them to 0.
  return d >= 359.9995f ? 0.0f : d;
}

float SafeDivide(float a, float b) { return std::fabs(b) < 1e-12f ? 0.0f : a / b; }

}  // namespace

// The rightmost factor acts first: z, then x, then y. EulerFromQuat takes apart the same order.
glm::quat QuatFromEuler(const glm::vec3& degrees) {
  const glm::vec3 r = glm::radians(degrees);
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 EulerFromQuat(const glm::quat& rotation) {
  // R = Ry * Rx * Rz; glm matrices are indexed [column][row].
  const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
  // Rounding can push the value just past 1, where asin gives NaN.
  const float sinX = std::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sinX);
  float y, z;
  if (std::fabs(sinX) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // With x at 90 or -90 degrees, y and z turn about the same axis, so y takes the whole turn:
    // (90, 30, 10) comes back as (90, 20, 0), the same rotation.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
  if (glm::dot(forward, forward) < 1e-12f) return glm::quat(1, 0, 0, 0);
  const glm::vec3 z = glm::normalize(forward);
  glm::vec3 x = glm::cross(up, z);
  if (glm::dot(x, x) < 1e-12f) {
    // Looking straight along `up`: any right vector will do; keep it stable.
    x = glm::cross(std::fabs(z.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1), z);
  }
  x = glm::normalize(x);
  // Recomputed because `up` need not be perpendicular to `forward`.
  const glm::vec3 y = glm::cross(z, x);
  return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

void Transform::MarkDirty() const {
  if (dirty_) return;  // children of a dirty transform are already dirty
  dirty_ = true;
  for (Transform* c : children_) c->MarkDirty();
}

void Transform::SetLocalPosition(const glm::vec3& p) {
  localPosition_ = p;
  MarkDirty();
}

void Transform::SetLocalRotation(const glm::quat& r) {
  localRotation_ = glm::normalize(r);
  MarkDirty();
}

void Transform::SetLocalScale(const glm::vec3& s) {
  localScale_ = s;
  MarkDirty();
}

const glm::mat4& Transform::LocalToWorld() const {
  if (dirty_) {
    // Translation, rotation and scale written straight into the columns: the values of multiplying out
    // translate * rotate * scale, for a fraction of the work (this runs for every moved object each frame).
    const glm::mat3 r = glm::mat3_cast(localRotation_);
    const glm::mat4 local(glm::vec4(r[0] * localScale_.x, 0.0f), glm::vec4(r[1] * localScale_.y, 0.0f),
                          glm::vec4(r[2] * localScale_.z, 0.0f), glm::vec4(localPosition_, 1.0f));
    // Asking the parent cleans the ancestors first, so no clean transform is left below a dirty
    // one, which MarkDirty's early return relies on.
    world_ = parent_ ? parent_->LocalToWorld() * local : local;
    dirty_ = false;
  }
  return world_;
}

glm::vec3 Transform::Position() const { return glm::vec3(LocalToWorld()[3]); }

glm::quat Transform::Rotation() const { return parent_ ? parent_->Rotation() * localRotation_ : localRotation_; }

// Multiplied axis by axis, ignoring rotation: a child turned 90 degrees about z under a parent
// scaled (2, 1, 1) reports 2 on x, though its y axis is the one stretched.
glm::vec3 Transform::LossyScale() const { return parent_ ? parent_->LossyScale() * localScale_ : localScale_; }

void Transform::SetPosition(const glm::vec3& p) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }

void Transform::SetRotation(const glm::quat& r) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->Rotation()) * r : r);
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
  return glm::vec3(LocalToWorld() * glm::vec4(local, 1.0f));
}

// Needs an invertible matrix, so no scale along the parent chain may be 0.
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(glm::inverse(LocalToWorld()) * glm::vec4(world, 1.0f));
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& up) {
  const glm::vec3 dir = target - Position();
  if (glm::dot(dir, dir) < 1e-12f) return;
  SetRotation(LookRotation(dir, up));
}

// Only unlinks. World values and activation are the caller's task, as SetParent shows.
void Transform::DetachFromParent() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  parent_->gameObject().StructureChanged();
  parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  assert((!parent || &parent->gameObject().scene() == &gameObject().scene()) && "parent lives in another scene");
  assert((!parent || (parent != this && !parent->IsChildOf(*this))) && "parenting would make a cycle");
  // Read before the link changes, since all three go through the old parent.
  const glm::vec3 worldPos = Position();
  const glm::quat worldRot = Rotation();
  const glm::vec3 worldScale = LossyScale();
  DetachFromParent();
  parent_ = parent;
  if (parent_) {
    parent_->children_.push_back(this);
    parent_->gameObject().StructureChanged();
  }
  if (worldPositionStays) {
    if (parent_) {
      const glm::vec3 ps = parent_->LossyScale();
      // An axis on which the parent's scale is 0 gets local scale 0.
      localScale_ = {SafeDivide(worldScale.x, ps.x), SafeDivide(worldScale.y, ps.y), SafeDivide(worldScale.z, ps.z)};
      localRotation_ = glm::normalize(glm::inverse(parent_->Rotation()) * worldRot);
      // World (6, 0, 0) under an unrotated, unscaled parent at (5, 0, 0) becomes local (1, 0, 0).
      localPosition_ = parent_->InverseTransformPoint(worldPos);
    } else {
      localPosition_ = worldPos;
      localRotation_ = worldRot;
      localScale_ = worldScale;
    }
  }
  dirty_ = false;  // MarkDirty stops at a dirty transform; make sure the whole subtree refreshes
  MarkDirty();
  // Last, because it may run hooks, which then see the finished transform.
  gameObject().OnParentChanged();
}

Transform& Transform::GetChild(std::size_t index) const {
  assert(index < children_.size() && "child index out of range");
  return *children_[index];
}

// Matches direct children only; "a/b" looks for b under a child named a. If several children share
// the name a, each is tried until one holds b.
Transform* Transform::Find(std::string_view nameOrPath) const {
  const std::size_t slash = nameOrPath.find('/');
  const std::string_view head = nameOrPath.substr(0, slash);
  for (Transform* c : children_) {
    if (c->gameObject().name == head) {
      if (slash == std::string_view::npos) return c;
      if (Transform* found = c->Find(nameOrPath.substr(slash + 1))) return found;
    }
  }
  return nullptr;
}

std::size_t Transform::SiblingIndex() const {
  if (!parent_) return 0;
  const auto& siblings = parent_->children_;
  return static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(std::size_t index) {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  // The size is taken after the erase: in A, B, C, moving A to 1 gives B, A, C, and an index of 2
  // or more puts it last.
  siblings.insert(siblings.begin() + static_cast<long>(std::min(index, siblings.size())), this);
  parent_->gameObject().StructureChanged();
}

// A transform is not a child of itself; SetParent tests that case separately.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = parent_; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

}  // namespace engine
