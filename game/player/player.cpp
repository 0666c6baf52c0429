#include "game/player/player.h"

#include "engine/scene/game_object.h"
#include "engine/tween/shake.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"

namespace game {

void Player::UpgradeEffect() {
  if (isEffectPlayingNow || !gameObject().ActiveInHierarchy()) return;
  isEffectPlayingNow = true;
  StartRoutine(UpgradeEffectRoutine());
}

engine::Routine Player::UpgradeEffectRoutine() {
  co_await engine::WaitSeconds{0.3f};
  engine::Transform& t = transform();
  const glm::vec3 scale = t.LocalScale();
  engine::tween::ScaleTo(t, scale * 0.7f, 0.35f).OnComplete([&t, scale] {
    engine::tween::ScaleTo(t, scale, 1.0f).SetEase(engine::tween::Ease::OutElastic);
  });
  co_await engine::WaitSeconds{1.35f};
  isEffectPlayingNow = false;
}

}  // namespace game
