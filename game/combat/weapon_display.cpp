#include "game/combat/weapon_display.h"

#include <cstddef>

#include "engine/tween/tween.h"
#include "game/magazine/pickup_display.h"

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

void WeaponDisplay::HideDefaultMagazine() {}
void WeaponDisplay::Fire(BulletTypeSO&, PickupDisplay&) {}
engine::Routine WeaponDisplay::Reload(engine::Ref<PickupDisplay>, bool) { co_return; }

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
