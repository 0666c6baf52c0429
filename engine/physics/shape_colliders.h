// The collider shapes: box, sphere, capsule and convex hull. Sizes are local
// units (the object's scale applies, see collider.h); the shape is centred on
// the collider's Center().
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/collider.h"

namespace engine::physics {

class BoxCollider : public Cloneable<BoxCollider, Collider> {
 public:
  BoxCollider() = default;
  explicit BoxCollider(const glm::vec3& size);
  // Full edge lengths; every one must be > 0.
  const glm::vec3& Size() const { return size_; }
  void SetSize(const glm::vec3& size);

 protected:
  std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale) const override;
  float Volume(const glm::vec3& scale) const override;

 private:
  glm::vec3 size_{1.0f};
};

// Scaled by the largest axis of the object's scale.
class SphereCollider : public Cloneable<SphereCollider, Collider> {
 public:
  SphereCollider() = default;
  explicit SphereCollider(float radius);
  float Radius() const { return radius_; }
  // Resizes the shape in place: cheap enough to grow a sphere every step.
  void SetRadius(float radius);

 protected:
  std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale) const override;
  bool ResizeShape(btCollisionShape& shape, const glm::vec3& scale) const override;
  float Volume(const glm::vec3& scale) const override;

 private:
  float radius_ = 0.5f;
};

// A capsule along one local axis (0 = X, 1 = Y, 2 = Z). Height is the full length including both caps;
// a height under twice the radius gives a sphere. The radius scales by the larger of the other two axes.
class CapsuleCollider : public Cloneable<CapsuleCollider, Collider> {
 public:
  CapsuleCollider() = default;
  CapsuleCollider(float radius, float height, int direction = 1);
  float Radius() const { return radius_; }
  float Height() const { return height_; }
  int Direction() const { return direction_; }
  void SetRadius(float radius);
  void SetHeight(float height);
  void SetDirection(int axis);

 protected:
  std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale) const override;
  float Volume(const glm::vec3& scale) const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

// The convex hull of a point cloud in the object's local space (always convex). Without points, or with
// points that span no area, it stays inert.
class MeshCollider : public Cloneable<MeshCollider, Collider> {
 public:
  MeshCollider() = default;
  explicit MeshCollider(std::vector<glm::vec3> points);
  const std::vector<glm::vec3>& Points() const { return points_; }
  void SetPoints(std::vector<glm::vec3> points);

 protected:
  std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale) const override;
  float Volume(const glm::vec3& scale) const override;

 private:
  // The reason points are unusable, or nullptr.
  static const char* Check(const std::vector<glm::vec3>& points);
  std::vector<glm::vec3> points_;
};

}  // namespace engine::physics
