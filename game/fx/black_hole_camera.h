// BlackHoleCamera: splits the view at the black hole's depth. On the camera
// that shows the scene; when created it makes the background camera "BHC" (a
// child with the same settings, depth -10, sky clear) carrying the lens
// (BlackHoleRenderer), and makes its own camera clear depth only. Every frame
// the background camera draws from the black hole's depth to the original far
// clip and its own camera up to that depth, on top.
#pragma once

#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "game/fx/auto_behaviour.h"
#include "game/fx/black_hole_renderer.h"

namespace game {

class BlackHoleCamera : public engine::Cloneable<BlackHoleCamera, AutoBehaviour> {
 public:
  engine::Ref<engine::GameObject> BlackHoleTransform;
  bool EinsteinRadiusCompliance = false;
  float Radius = 0.5f;

  engine::Camera* BackgroundCamera() const { return blackHoleCamera.Get(); }
  BlackHoleRenderer* Lens() const { return blackHoleRenderer.Get(); }

 protected:
  void OnCreate() override;
  void OnUpdate() override;

 private:
  engine::Ref<engine::Camera> blackHoleCamera;
  engine::Ref<engine::Camera> newCamera;
  engine::Ref<BlackHoleRenderer> blackHoleRenderer;
  float farClip = 1000.0f;
  bool reportedNoHole_ = false;
};

}  // namespace game
