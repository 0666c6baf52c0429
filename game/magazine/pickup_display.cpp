/*
 * Paints bullets of the higher types black when they are created, gives them their look back with
 * a squash when they are unlocked, and retires pickups that drop below the field. OnCreate keeps
 * the real material names in savedMaterials; ShowPickableEffect starts VisualDelay, which swaps
 * them back and hands over to CloseAnimator. The height check in OnUpdate runs independently of
 * that chain.
 */
#include "game/magazine/pickup_display.h"

#include "engine/scene/game_object.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"
#include "game/core/game_manager.h"
#include "game/level/level_display.h"
#include "game/player/player.h"

namespace game {

namespace tw = engine::tween;

void PickupDisplay::RemapReferences(const engine::CloneMap& map) {
  map.Remap(animator);
  map.Remap(groundParticle);
  map.Remap(trailRenderer);
  map.Remap(_meshRenderer);
}

void PickupDisplay::OnCreate() {
  if (trailRenderer) trailRenderer->emitting = false;
  // Type 0 and explosive bullets leave before the renderer is looked up, so they are not blackened
  // and have nothing to restore.
  if (!bulletTypeSo || bulletTypeSo->canExplode || bulletTypeSo->itemIndex == 0) return;
  _meshRenderer = gameObject().GetComponentInChildren<engine::MeshRenderer>();
  if (_meshRenderer) {
    savedMaterials = _meshRenderer->sharedMaterials;
    const GameManager* gm = GameManager::instance.Get();
    const std::string black = gm ? gm->bulletBlackMaterial : std::string("BulletBlack");
    // One black entry per saved name keeps the material count: a mesh with three materials gets
    // three black ones.
    _meshRenderer->sharedMaterials.assign(savedMaterials.size(), black);
  }
  isActive = false;
}

void PickupDisplay::ShowPickableEffect() {
  if (_isShaked || isBonusPickup || !bulletTypeSo || bulletTypeSo->itemIndex == 0) return;
  if (!gameObject().ActiveInHierarchy()) return;
  StartRoutine(VisualDelay());
}

engine::Routine PickupDisplay::VisualDelay() {
  co_await engine::WaitSeconds{0.05f};
  isActive = true;
  // Only a pickup that was locked has materials to give back; an explosive one never changed its own.
  // Swapped back rather than copied: copying the names would allocate for every pickup a stage unlocks at once.
  if (_meshRenderer && !savedMaterials.empty()) {
    _meshRenderer->sharedMaterials.swap(savedMaterials);
    savedMaterials.clear();
  }
  _isShaked = true;
  engine::Transform& t = transform();
  // Read before the squash, so the bounce ends at the pickup's own size: 1.0 shrinks to 0.7 in 0.3
  // s, then grows back in 0.5 s.
  const glm::vec3 scale = t.LocalScale();
  tw::ScaleTo(t, scale * 0.7f, 0.3f).OnComplete([&t, scale] {
    tw::ScaleTo(t, scale, 0.5f).SetEase(tw::Ease::OutBounce);
  });
  StartRoutine(CloseAnimator());
}

engine::Routine PickupDisplay::CloseAnimator() {
  // Outlasts the 0.8 s of squash and bounce.
  co_await engine::WaitSeconds{1.5f};
  if (animator) engine::Destroy(*animator);
}

void PickupDisplay::OnUpdate() {
  if (transform().Position().y >= kFallHeight) return;
  const GameManager* gm = GameManager::instance.Get();
  // Without a player the power counts once; with a multiplier of 1.5, a bullet of power 2 gives
  // back 3.
  const float multiplier = gm && gm->player ? gm->player->extraUpgradePowerMultiplier : 1.0f;
  if (LevelDisplay* level = LevelDisplay::instance.Get(); level && bulletTypeSo)
    level->remainingPower += bulletTypeSo->power * multiplier;
  gameObject().SetActive(false);
}

}  // namespace game
