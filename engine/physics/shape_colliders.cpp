/*
 * Turns each collider's local sizes and the object's scale into a Bullet shape and a volume.
 * Setters check their input, keep the old value when they refuse it, and otherwise report the
 * change through SizeChanged(). MakeShape builds a shape at a given scale, and only the sphere can
 * also resize an existing one. Volume repeats the scaling rules without the minimum extent, so a
 * collider scaled to zero has no volume although its shape keeps a tiny size.
 */
#include "engine/physics/shape_colliders.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include <glm/gtc/constants.hpp>

#include "engine/physics/bullet_math.h"

namespace engine::physics {
namespace {

// Shapes never get smaller than this, so a zero scale gives a point-sized shape instead of a broken one.
constexpr float kMinExtent = 5e-4f;
// Bullet's default margin, shrunk for small boxes so it never eats the whole box.
constexpr float kBoxMargin = 0.04f;
// Bullet adds a hull's margin outside its points, whereas a box keeps its margin within the given
// extents, so this is how far a hull swells.
constexpr float kHullMargin = 0.01f;

std::string Text(float f) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(f));
  return buffer;
}

std::string Text(const glm::vec3& v) { return "(" + Text(v.x) + ", " + Text(v.y) + ", " + Text(v.z) + ")"; }

bool PositiveFinite(float f) { return Finite(f) && f > 0.0f; }

float MaxOf(const glm::vec3& v) { return std::max({v.x, v.y, v.z}); }

}  // namespace

// ---- Box ----

BoxCollider::BoxCollider(const glm::vec3& size) { SetSize(size); }

void BoxCollider::SetSize(const glm::vec3& size) {
  if (!Positive(size)) {
    Refuse("box size " + Text(size));
    return;
  }
  size_ = size;
  SizeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(const glm::vec3& scale) const {
  const glm::vec3 half = glm::max(size_ * scale * 0.5f, glm::vec3(kMinExtent));
  auto box = std::make_unique<btBoxShape>(ToBt(half));
  // Capped at half the smallest half extent: a plate with half extents (0.5, 0.5, 0.02) gets a
  // margin of 0.01 instead of 0.04.
  box->setMargin(std::min(kBoxMargin, 0.5f * std::min({half.x, half.y, half.z})));
  return box;
}

float BoxCollider::Volume(const glm::vec3& scale) const {
  const glm::vec3 s = size_ * scale;
  return s.x * s.y * s.z;
}

// ---- Sphere ----

SphereCollider::SphereCollider(float radius) { SetRadius(radius); }

void SphereCollider::SetRadius(float radius) {
  if (!PositiveFinite(radius)) {
    Refuse("sphere radius " + Text(radius));
    return;
  }
  radius_ = radius;
  SizeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(const glm::vec3& scale) const {
  return std::make_unique<btSphereShape>(std::max(radius_ * MaxOf(scale), kMinExtent));
}

// Must use the same radius formula as MakeShape, or a resized sphere would differ from a rebuilt
// one. The cast relies on the shape being one that this class's MakeShape returned.
bool SphereCollider::ResizeShape(btCollisionShape& shape, const glm::vec3& scale) const {
  static_cast<btSphereShape&>(shape).setUnscaledRadius(std::max(radius_ * MaxOf(scale), kMinExtent));
  return true;
}

float SphereCollider::Volume(const glm::vec3& scale) const {
  const float r = radius_ * MaxOf(scale);
  return 4.0f / 3.0f * glm::pi<float>() * r * r * r;
}

// ---- Capsule ----

CapsuleCollider::CapsuleCollider(float radius, float height, int direction) {
  // Each setter checks its own value, so one bad argument leaves only that field at its default
  // and the others still apply.
  SetRadius(radius);
  SetHeight(height);
  SetDirection(direction);
}

void CapsuleCollider::SetRadius(float radius) {
  if (!PositiveFinite(radius)) {
    Refuse("capsule radius " + Text(radius));
    return;
  }
  radius_ = radius;
  SizeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  if (!PositiveFinite(height)) {
    Refuse("capsule height " + Text(height));
    return;
  }
  height_ = height;
  SizeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
  if (axis < 0 || axis > 2) {
    Refuse("capsule direction " + std::to_string(axis));
    return;
  }
  direction_ = axis;
  SizeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape(const glm::vec3& scale) const {
  const int a = direction_;
  // The modulo picks the two axes other than the capsule's own: for direction 1 these are 2 and 0.
  const float across = std::max(scale[(a + 1) % 3], scale[(a + 2) % 3]);
  const float r = std::max(radius_ * across, kMinExtent);
  // Bullet wants the length between the cap centres, so both caps are taken off. With radius 0.5,
  // height 2, direction 1 and scale (1, 3, 2), r is 1 and the cylinder is 6 - 2 = 4. The clamp at
  // 0 leaves just the two caps, a sphere.
  const float cylinder = std::max(height_ * scale[a] - 2.0f * r, 0.0f);
  if (a == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
  if (a == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
  return std::make_unique<btCapsuleShape>(r, cylinder);
}

float CapsuleCollider::Volume(const glm::vec3& scale) const {
  const int a = direction_;
  const float r = radius_ * std::max(scale[(a + 1) % 3], scale[(a + 2) % 3]);
  const float cylinder = std::max(height_ * scale[a] - 2.0f * r, 0.0f);
  // The cylinder plus the two caps, which together make one sphere: radius 0.5 and height 2 at
  // scale 1 give about 1.31.
  return glm::pi<float>() * r * r * (cylinder + 4.0f / 3.0f * r);
}

// ---- Convex hull ----

const char* MeshCollider::Check(const std::vector<glm::vec3>& points) {
  if (points.empty()) return nullptr;  // no points: inert, not an error
  glm::vec3 min(points[0]), max(points[0]);
  for (const glm::vec3& p : points) {
    if (!Finite(p)) return "non-finite mesh points";
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
  const glm::vec3 extent = max - min;
  // Each comparison adds 1 for an axis without extent. A flat quad lying in an axis plane has one
  // and passes; points along one axis have two and are refused.
  const int flatAxes = (extent.x <= 1e-6f) + (extent.y <= 1e-6f) + (extent.z <= 1e-6f);
  if (points.size() < 3 || flatAxes >= 2) return "mesh points that span no area";
  return nullptr;
}

MeshCollider::MeshCollider(std::vector<glm::vec3> points) { SetPoints(std::move(points)); }

void MeshCollider::SetPoints(std::vector<glm::vec3> points) {
  // Checked before the move, so refused points leave the current hull as it was. An empty list
  // passes and clears it.
  if (const char* problem = Check(points)) {
    Refuse(problem);
    return;
  }
  points_ = std::move(points);
  SizeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::MakeShape(const glm::vec3& scale) const {
  if (points_.empty()) return nullptr;
  auto hull = std::make_unique<btConvexHullShape>();
  // Passing false puts off the bounds update, which is then done once after the last point instead
  // of for each one.
  for (const glm::vec3& p : points_) hull->addPoint(ToBt(p * scale), false);
  hull->recalcLocalAabb();
  // Drops points that are not corners of the hull, so later collision tests have fewer to go
  // through.
  hull->optimizeConvexHull();
  hull->setMargin(kHullMargin);
  return hull;
}

// Uses the axis-aligned box around the scaled points, not the hull itself. The tetrahedron with
// corners at the origin and one unit along each axis counts as 1, not 1/6, and a hull flat along
// one axis counts as 0.
float MeshCollider::Volume(const glm::vec3& scale) const {
  if (points_.empty()) return 0.0f;
  glm::vec3 min(points_[0] * scale), max(min);
  for (const glm::vec3& p : points_) {
    min = glm::min(min, p * scale);
    max = glm::max(max, p * scale);
  }
  const glm::vec3 e = max - min;
  return e.x * e.y * e.z;
}

}  // namespace engine::physics
