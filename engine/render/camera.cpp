/*
 * Keeps a per-scene list of enabled cameras and does the conversions between world space and
 * screen pixels. OnEnable and OnDisable maintain the list that Main and AllEnabled read. Both
 * point conversions are built from the same view and projection matrices, so they agree with each
 * other.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/application.h"
#include "engine/scene/scene.h"

namespace engine {

namespace {

// The enabled cameras of one scene.
struct CameraList {
  explicit CameraList(Scene&) {}
  std::vector<Camera*> cameras;
};

}  // namespace

// Appending records the enabling order, which decides which tagged camera Main picks and how
// AllEnabled breaks ties.
void Camera::OnEnable() { gameObject().scene().Module<CameraList>().cameras.push_back(this); }

void Camera::OnDisable() {
  auto& list = gameObject().scene().Module<CameraList>().cameras;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

Camera* Camera::Main(const Scene& scene) {
  const CameraList* list = scene.FindModule<CameraList>();
  if (!list) return nullptr;
  for (Camera* c : list->cameras)
    if (c->gameObject().CompareTag("MainCamera")) return c;
  return nullptr;
}

std::vector<Camera*> Camera::AllEnabled(const Scene& scene) {
  const CameraList* list = scene.FindModule<CameraList>();
  if (!list) return {};
  // Sorting a copy leaves the scene's enabling order intact, and the stable sort keeps that order
  // among equal depths.
  std::vector<Camera*> cameras = list->cameras;
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return cameras;
}

int Camera::PixelWidth() const { return application::ScreenWidth(); }
int Camera::PixelHeight() const { return application::ScreenHeight(); }

float Camera::Aspect() const {
  // Converting before dividing avoids integer division: 1920 by 1080 gives about 1.78 instead of
  // 1.
  return static_cast<float>(application::ScreenWidth()) / static_cast<float>(application::ScreenHeight());
}

glm::mat4 Camera::ViewMatrix() const {
  const Transform& t = transform();
  // Our world is left-handed (+Z forward, +X right); GL eye space looks down -Z. Undo the camera's placement
  // (scale aside), then flip z so the camera's right stays the screen's right.
  const glm::mat4 placement = glm::translate(glm::mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
  // For an unrotated camera at the origin, a world point (2, 0, 5) becomes (2, 0, -5), which is in
  // front of a GL eye.
  return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(placement);
}

glm::mat4 Camera::ProjectionMatrix() const { return ProjectionMatrix(Aspect()); }

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
  return glm::perspective(glm::radians(fieldOfView), aspect, nearClipPlane, farClipPlane);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  const glm::vec4 clip = ProjectionMatrix() * ViewMatrix() * glm::vec4(world, 1.0f);
  const float distance = glm::dot(world - transform().Position(), transform().Forward());
  // Clip w is zero in the plane through the camera, where the division has no result. Behind the
  // camera w is negative and x and y come out mirrored, so callers must look at the sign of z.
  if (clip.w == 0.0f) return {0.0f, 0.0f, distance};
  const glm::vec3 ndc = glm::vec3(clip) / clip.w;
  return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(application::ScreenWidth()),
          (ndc.y * 0.5f + 0.5f) * static_cast<float>(application::ScreenHeight()), distance};
}

Ray Camera::ScreenPointToRay(const glm::vec3& screen) const {
  const glm::vec2 ndc{screen.x / static_cast<float>(application::ScreenWidth()) * 2.0f - 1.0f,
                      screen.y / static_cast<float>(application::ScreenHeight()) * 2.0f - 1.0f};
  const glm::mat4 inverse = glm::inverse(ProjectionMatrix() * ViewMatrix());
  // Unprojects the pixel at both depth ends of the clip volume, -1 for near and 1 for far. The
  // division by w is needed again after the inverse. The ray's origin therefore lies on the near
  // plane, not at the camera's position.
  glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.0f, 1.0f);
  glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
  nearPoint /= nearPoint.w;
  farPoint /= farPoint.w;
  return {glm::vec3(nearPoint), glm::normalize(glm::vec3(farPoint - nearPoint))};
}

}  // namespace engine
