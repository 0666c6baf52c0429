// BlackHoleRenderer: the lens pass on the background camera "BHC". After that
// camera has drawn what lies beyond the black hole, its picture goes through
// the "BlackHoleDistortion" shader (engine/render/black_hole_shaders.h),
// bent around the black hole's place on screen. BlackHoleCamera adds it and
// sets `ratio` and `radius` every frame.
#pragma once

#include <optional>
#include <string>

#include "engine/render/image_effect.h"
#include "engine/render/material.h"
#include "engine/scene/game_object.h"
#include "game/fx/auto_behaviour.h"

namespace game {

class BlackHoleRenderer : public engine::Cloneable<BlackHoleRenderer, AutoBehaviour>, public engine::ImageEffect {
 public:
  float ratio = 0.7f;   // screen height / width
  float radius = 0.5f;  // the lens radius before the off-axis fade
  bool EinsteinRadiusCompliance = false;
  engine::Ref<engine::GameObject> BH;

  void OnRenderImage(const engine::Camera& camera, engine::ImagePass& pass) override;

  // What the last pass sent, or nullptr while there is no material (never made, or the renderer is off).
  const engine::Material* CurrentMaterial() const { return _material ? &*_material : nullptr; }

 protected:
  void OnStart() override;
  void OnDisable() override;
  // Made on first use, and again after the renderer was off. It is ours alone: never in the shared library.
  engine::Material& material();

 private:
  void FindShader();
  // Once per cause: why the lens is off.
  void Report(bool& reported, const std::string& why);

  std::string shader;  // empty: not found
  std::optional<engine::Material> _material;
  bool reportedNoShader_ = false;
  bool reportedNoHole_ = false;
  bool reportedBehind_ = false;
};

}  // namespace game
