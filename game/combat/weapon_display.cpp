#include "game/combat/weapon_display.h"

#include <cstddef>

#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"
#include "game/core/game_manager.h"
#include "game/magazine/magazine_slot.h"
#include "game/magazine/pickup_display.h"
#include "game/player/player.h"

namespace game {

namespace tw = engine::tween;

void WeaponDisplay::Reset() {
  tw::Kill(this);  // a reveal still running would show a model again
  for (const auto& level : levels) {
    if (!level) continue;
    level->SetWeight(0, kHiddenWeight);
    level->gameObject().SetActive(false);
  }
  currentLevel = 0;
}

void WeaponDisplay::Upgrade() {
  ++currentSize;
  if (currentSize < sizeUpgradeCountToLevelUp) return;
  if (currentLevel < 0 || currentLevel >= static_cast<int>(levels.size())) return;
  if (engine::anim::BlendShapes* model = Next()) model->gameObject().SetActive(true);
  // Each step drives the model that is next at that moment. A reveal that outlives an earlier one goes on with
  // (and shows) the model after it, so overlapping level-ups still reveal every model, and none past the end.
  tw::Number(this, LifeToken(), kHiddenWeight, 0.0f, kRevealSeconds,
             [this](float weight) {
               if (engine::anim::BlendShapes* model = Next()) {
                 model->gameObject().SetActive(true);
                 model->SetWeight(0, weight);
               }
             })
      .SetEase(tw::Ease::OutBounce)
      .OnComplete([this] {
        if (currentLevel < static_cast<int>(levels.size())) ++currentLevel;
      });
  currentSize = 0;
}

void WeaponDisplay::HideDefaultMagazine() {
  if (!levels.empty() && levels.back()) levels.back()->gameObject().SetActive(false);
}

void WeaponDisplay::Fire(BulletTypeSO& bulletType, PickupDisplay& bullet) {
  // A hidden weapon (broken, or not the current one) starts no reload; nor can one under a hidden parent.
  const bool canReload = gameObject().ActiveInHierarchy();
  if (MagazineSlot* loaded = currentMagazine.Get()) {
    const GameManager* gm = GameManager::instance.Get();
    const bool reloadSameType = gm && gm->reloadWhenMagEmpty;
    if (loaded != bullet.placedMagazine.Get() && (&bulletType != loaded->bulletTypeSo || reloadSameType) && canReload)
      StartRoutine(Reload(&bullet, true));
  } else if (canReload) {
    StartRoutine(Reload(&bullet, false));
  }
  if (animator) animator->SetTrigger("Fire");
}

engine::Routine WeaponDisplay::Reload(engine::Ref<PickupDisplay> bullet, bool isHaveMag) {
  // The bullet leaves as a projectile at once and may be gone before the old magazine is out: take its slot now.
  const engine::Ref<MagazineSlot> next = bullet ? bullet->placedMagazine : engine::Ref<MagazineSlot>();
  const GameManager* gm = GameManager::instance.Get();
  Player* hero = gm ? gm->player.Get() : nullptr;
  if (MagazineSlot* old = currentMagazine.Get(); isHaveMag && old) {
    old->transform().SetParent(nullptr, true);
    if (hero && hero->magazineWaitTransform) {
      const tw::Handle out =
          tw::MoveTo(old->transform(), hero->magazineWaitTransform->transform().Position(), kMagazineOutSeconds);
      co_await tw::WaitForCompletion(out);
    }
  }
  currentMagazine = next;
  if (MagazineSlot* slot = currentMagazine.Get()) {
    engine::Transform& t = slot->transform();
    if (!t.Parent()) t.SetLocalScale(glm::vec3(kLooseMagazineScale));
    if (magazineSlotPosition) t.SetParent(&magazineSlotPosition->transform(), true);
    tw::LocalMoveTo(t, glm::vec3(0.0f), kMagazineInSeconds);
    tw::LocalRotateTo(t, glm::vec3(0.0f), kMagazineInSeconds);
  }
  // The hero may have gone while the old magazine was taken out.
  gm = GameManager::instance.Get();
  hero = gm ? gm->player.Get() : nullptr;
  if (!hero) co_return;
  if (hero->animator) hero->animator->Play("Reload");
  engine::Transform& body = hero->transform();
  tw::ScaleTo(body, glm::vec3(kReloadSquash), kReloadSquashSeconds).OnComplete([&body] {
    tw::ScaleTo(body, glm::vec3(1.0f), kReloadSpringSeconds).SetEase(tw::Ease::OutElastic);
  });
}

engine::anim::BlendShapes* WeaponDisplay::Next() const {
  if (currentLevel < 0 || currentLevel >= static_cast<int>(levels.size())) return nullptr;
  return levels[static_cast<std::size_t>(currentLevel)].Get();
}

void WeaponDisplay::RemapReferences(const engine::CloneMap& map) {
  for (auto& level : levels) map.Remap(level);
  map.Remap(barrelEnd);
  map.Remap(animator);
  map.Remap(magazineSlotPosition);
}

}  // namespace game
