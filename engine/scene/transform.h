// Transform: position, rotation and scale of a scene object in a hierarchy.
//
// Units are world units; rotations are quaternions, or Euler angles in degrees
// applied Z, then X, then Y. +Z is forward, +Y up, +X right. Local values are
// relative to the parent; world values are computed on demand and cached until
// the transform or an ancestor changes. Every transform belongs to exactly one
// GameObject (see game_object.h).
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

class GameObject;

glm::quat QuatFromEuler(const glm::vec3& degrees);
// Euler angles in degrees, each in [0, 360).
glm::vec3 EulerFromQuat(const glm::quat& rotation);
// The rotation whose forward (+Z) points along `forward`, with up as close to `up` as it can.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = {0, 1, 0});

class Transform {
 public:
  // Room for a few children made with the object, so parenting one under it later needs no allocation.
  explicit Transform(GameObject& owner) : owner_(&owner) { children_.reserve(8); }
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }

  const glm::vec3& LocalPosition() const { return localPosition_; }
  const glm::quat& LocalRotation() const { return localRotation_; }
  const glm::vec3& LocalScale() const { return localScale_; }
  glm::vec3 LocalEulerAngles() const { return EulerFromQuat(localRotation_); }
  void SetLocalPosition(const glm::vec3& p);
  void SetLocalRotation(const glm::quat& r);
  void SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(QuatFromEuler(degrees)); }
  void SetLocalScale(const glm::vec3& s);

  glm::vec3 Position() const;
  glm::quat Rotation() const;
  glm::vec3 EulerAngles() const { return EulerFromQuat(Rotation()); }
  // Product of the local scales up the chain (exact without rotated, non-uniform parents).
  glm::vec3 LossyScale() const;
  void SetPosition(const glm::vec3& p);
  void SetRotation(const glm::quat& r);
  void SetEulerAngles(const glm::vec3& degrees) { SetRotation(QuatFromEuler(degrees)); }

  glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }

  const glm::mat4& LocalToWorld() const;
  glm::vec3 TransformPoint(const glm::vec3& local) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
  glm::vec3 TransformDirection(const glm::vec3& local) const { return Rotation() * local; }

  // Turns the transform so its forward points at `target` (world position).
  void LookAt(const glm::vec3& target, const glm::vec3& up = {0, 1, 0});
  void LookAt(const Transform& target, const glm::vec3& up = {0, 1, 0}) { LookAt(target.Position(), up); }

  Transform* Parent() const { return parent_; }
  // Re-parents (nullptr: scene root). worldPositionStays keeps the world position, rotation and
  // scale; otherwise the local values stay and the world ones follow the new parent.
  // A parent from another scene, or one inside this transform's own subtree, is refused (assert).
  void SetParent(Transform* parent, bool worldPositionStays = true);
  std::size_t ChildCount() const { return children_.size(); }
  Transform& GetChild(std::size_t index) const;
  // A direct child by name, or a path of names separated by '/'; nullptr when absent.
  Transform* Find(std::string_view nameOrPath) const;
  const std::vector<Transform*>& Children() const { return children_; }
  std::size_t SiblingIndex() const;
  // Moves this transform to `index` among its siblings (clamped); 0 draws first in an interface tree.
  void SetSiblingIndex(std::size_t index);
  bool IsChildOf(const Transform& ancestor) const;

 private:
  friend class GameObject;
  friend class Scene;
  void MarkDirty() const;
  void DetachFromParent();

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  mutable glm::mat4 world_{1.0f};
  mutable bool dirty_ = true;
};

}  // namespace engine
