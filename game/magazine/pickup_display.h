// PickupDisplay: one collectable bullet lying on the field.
//
// Tagged "Pickable" until the hero collects it. A pickup of a type beyond the
// hero's growth stage is locked: drawn in the game manager's black material
// and pushing the hero back, until the level controller calls
// ShowPickableEffect when the hero has grown far enough. The same scene object
// later rides in a magazine and flies as the projectile. A pickup that falls
// below y = -1 gives its power back to the level and switches itself off.
#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/anim/animator.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "game/core/bullet_type_so.h"

namespace game {

class MagazineSlot;

class PickupDisplay : public engine::Cloneable<PickupDisplay> {
 public:
  static constexpr float kFallHeight = -1.0f;

  bool isBonusPickup = false;
  BulletTypeSO* bulletTypeSo = nullptr;
  bool isPicked = false;
  glm::vec3 scaleInMagazine{1.0f};
  engine::Ref<MagazineSlot> placedMagazine;
  engine::Ref<engine::anim::Animator> animator;
  std::vector<std::string> savedMaterials;
  engine::Ref<engine::ParticleSystem> groundParticle;
  engine::Ref<engine::TrailRenderer> trailRenderer;
  bool isActive = false;

  // Unlocks a locked pickup with its squash, once.
  void ShowPickableEffect();

  bool IsShaked() const { return _isShaked; }
  engine::MeshRenderer* Renderer() const { return _meshRenderer.Get(); }

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void OnCreate() override;
  void OnUpdate() override;

 private:
  engine::Routine VisualDelay();
  engine::Routine CloseAnimator();

  bool _isShaked = false;
  engine::Ref<engine::MeshRenderer> _meshRenderer;
};

}  // namespace game
