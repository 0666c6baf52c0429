// Camera: how the scene is seen. The renderer draws through it; the game
// projects world points onto the screen with it (floating texts, the bot).
//
// Looks along its object's +Z with +Y up. Screen points are pixels with the
// origin at the bottom-left corner (engine/core/application.h gives the size);
// a screen point's z is the distance in front of the camera. ViewMatrix maps
// into GL eye space (looking down -Z), which mirrors the world's handedness:
// front faces wind the other way there.
//
// The renderer draws every enabled camera in increasing depth, each over the
// whole target: Skybox clears and draws the sky, SolidColor clears to
// backgroundColor, DepthOnly keeps what earlier cameras drew and clears depth.
// Image effects (image_effect.h) on the camera's object run after it renders.
#pragma once

#include <string>
#include <vector>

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
  // Non-empty: the camera draws into a texture of this name (at the target's size) instead of the screen;
  // materials and sprites name it like a sprite (engine/render/gl/texture_cache.h).
  std::string targetTexture;

  // The first active, enabled camera on an object tagged "MainCamera" (in the order they were enabled), or
  // nullptr. Cheap: the scene keeps a list of its enabled cameras.
  static Camera* Main(const Scene& scene);
  // Every enabled camera of the scene in increasing depth (equal depths in the order they were enabled).
  static std::vector<Camera*> AllEnabled(const Scene& scene);

  // The screen's aspect (width / height) and size in pixels: the camera's viewport is the whole screen.
  float Aspect() const;
  int PixelWidth() const;
  int PixelHeight() const;
  glm::mat4 ViewMatrix() const;
  glm::mat4 ProjectionMatrix() const;
  glm::mat4 ProjectionMatrix(float aspect) const;
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  // The ray from the camera through a screen point.
  Ray ScreenPointToRay(const glm::vec3& screen) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
