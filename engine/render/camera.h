// Camera: how the scene is seen. The renderer draws through it; the game
// projects world points onto the screen with it (floating texts, the bot).
//
// Looks along its object's +Z with +Y up. Screen points are pixels with the
// origin at the bottom-left corner (engine/core/application.h gives the size);
// a screen point's z is the distance in front of the camera. ViewMatrix maps
// into GL eye space (looking down -Z), which mirrors the world's handedness:
// front faces wind the other way there.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/scene/component.h"

namespace engine {

class Scene;

enum class ClearFlags { Skybox, SolidColor, DepthOnly };

struct Ray {
  glm::vec3 origin;
  glm::vec3 direction;  // unit length
};

class Camera : public Cloneable<Camera, Component> {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  float depth = 0.0f;  // cameras draw in increasing depth
  ClearFlags clearFlags = ClearFlags::Skybox;
  glm::vec4 backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};

  // The first active, enabled camera on an object tagged "MainCamera" (in the order they were enabled), or
  // nullptr. Cheap: the scene keeps a list of its enabled cameras.
  static Camera* Main(const Scene& scene);

  float Aspect() const;
  glm::mat4 ViewMatrix() const;
  glm::mat4 ProjectionMatrix() const;
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  // The ray from the camera through a screen point.
  Ray ScreenPointToRay(const glm::vec3& screen) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
