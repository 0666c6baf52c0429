/*
 * Runs two cameras as one view, cut at the black hole's depth. OnCreate remembers the original far
 * clip and builds the background camera with its lens; OnUpdate then moves the cut and copies the
 * field of view, so both pictures keep lining up. If the object has no camera, the references stay
 * empty and OnUpdate does nothing.
 */
#include "game/fx/black_hole_camera.h"

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "game/fx/lens_geometry.h"

namespace game {

void BlackHoleCamera::OnCreate() {
  engine::Camera* own = gameObject().GetComponent<engine::Camera>();
  if (!own) {
    engine::log::Warn("fx", "BlackHoleCamera on \"" + gameObject().name + "\" has no camera; no lens");
    return;
  }
  newCamera = own;
  // Saved once, because OnUpdate overwrites the camera's own far plane with the cut every frame.
  farClip = own->farClipPlane;

  engine::GameObject& background = gameObject().scene().CreateObject("BHC");
  background.transform().SetParent(&transform(), true);
  background.transform().SetLocalPosition(glm::vec3(0.0f));
  background.transform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  background.transform().SetLocalScale(glm::vec3(1.0f));
  auto& camera = background.AddComponent<engine::Camera>(*own);
  camera.depth = -10.0f;
  camera.clearFlags = engine::ClearFlags::Skybox;
  blackHoleCamera = &camera;
  own->clearFlags = engine::ClearFlags::DepthOnly;

  auto& lens = background.AddComponent<BlackHoleRenderer>();
  lens.BH = BlackHoleTransform;
  lens.EinsteinRadiusCompliance = EinsteinRadiusCompliance;
  lens.radius = Radius;
  blackHoleRenderer = &lens;
}

void BlackHoleCamera::OnUpdate() {
  engine::Camera* own = newCamera.Get();
  engine::Camera* background = blackHoleCamera.Get();
  if (!own || !background) return;
  if (BlackHoleRenderer* lens = blackHoleRenderer.Get()) {
    lens->radius = Radius;
    const int width = engine::application::ScreenWidth();
    // The width check avoids dividing by zero; 1920 by 1080 gives 0.5625.
    if (width > 0) lens->ratio = static_cast<float>(engine::application::ScreenHeight()) / static_cast<float>(width);
  }
  background->fieldOfView = own->fieldOfView;

  // Without a black hole nothing lies behind it: the background camera draws only the sky.
  float depth = farClip;
  if (const engine::GameObject* hole = BlackHoleTransform.Get()) {
    depth = fx::SplitDepth(transform().Position(), transform().Forward(), hole->transform().Position());
  } else if (!reportedNoHole_) {
    reportedNoHole_ = true;
    engine::log::Warn("fx", "BlackHoleCamera on \"" + gameObject().name + "\" has no black hole; the lens is off");
  }
  depth = fx::UsableSplit(depth, own->nearClipPlane, farClip);
  // Both cameras share this one value, so the ranges meet without gap or overlap. With near 0.3,
  // far 1000 and a usable cut at 300, the background draws 300 to 1000 and the own camera 0.3 to
  // 300.
  background->nearClipPlane = depth;
  background->farClipPlane = farClip;
  own->farClipPlane = depth;
}

}  // namespace game
