// Colliders: the shapes scene objects have in their scene's physics world.
//
// A collider joins the World while it is active and enabled and leaves it when
// disabled or destroyed. It moves with the nearest enabled Rigidbody on its
// object or an ancestor; without one it is static (moving its object still
// moves it, before the next step). The solid colliders of one body make up its
// shape (several of them: a compound); a trigger pushes nothing and raises
// trigger contacts only. Sizes are in the object's local units, so the object's
// lossy scale applies (a zero scale shrinks the shape to a point, it is not
// refused: scale tweens pass through zero). Setters refuse zero, negative or
// non-finite values with one log line and keep the last good value; they take
// effect at once.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/component.h"

class btCollisionShape;
class btCollisionObject;

namespace engine::physics {

class Rigidbody;
class World;

// An axis-aligned box in world space.
struct Aabb {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
  glm::vec3 Center() const { return (min + max) * 0.5f; }
  glm::vec3 Size() const { return max - min; }
  bool Contains(const glm::vec3& p) const {
    return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
  }
};

class Collider : public Component {
 public:
  ~Collider() override;

  bool IsTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);
  // Offset of the shape from the object's origin, in the object's local space.
  const glm::vec3& Center() const { return center_; }
  void SetCenter(const glm::vec3& center);

  // The body this collider moves with; nullptr when it is static or not in a world.
  Rigidbody* AttachedRigidbody() const { return body_; }
  bool InWorld() const { return world_ != nullptr; }
  // World bounds of the shape as the physics world has it; a point at the object while not in a world.
  Aabb Bounds() const;

 protected:
  Collider();
  Collider(const Collider& other);

  // The Bullet shape at `scale` (the absolute lossy scale), centred on the origin; nullptr when there is
  // nothing to collide with (the collider then stays inert).
  virtual std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale) const = 0;
  // Resizes a shape made by MakeShape to the current size at `scale`; false: make a new one instead.
  virtual bool ResizeShape(btCollisionShape&, const glm::vec3&) const { return false; }
  // Volume at `scale`: this collider's weight in its body's centre of mass.
  virtual float Volume(const glm::vec3& scale) const = 0;

  // For the subclasses' setters.
  void SizeChanged();
  void Refuse(std::string_view what) const;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class World;

  bool isTrigger_ = false;
  glm::vec3 center_{0.0f};

  // Registration state, kept by the World.
  World* world_ = nullptr;
  Rigidbody* body_ = nullptr;
  std::unique_ptr<btCollisionShape> shape_;
  std::unique_ptr<btCollisionObject> object_;  // static and trigger colliders have one of their own
  glm::vec3 shapeScale_{1.0f};
  glm::mat4 synced_{0.0f};         // the object's matrix when it was last pushed into Bullet
  glm::vec3 childPosition_{0.0f};  // pose in the body's centre-of-mass frame
  glm::quat childRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  uint32_t serial_ = 0;  // registration order
  bool badPoseLogged_ = false;
  bool named_ = false;  // on a live object: log lines can name it
};

}  // namespace engine::physics
