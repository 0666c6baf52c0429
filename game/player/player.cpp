/*
 * Moves the hero, gathers pickups and turns their power into growth. LevelStarted calls Activate,
 * which starts the Control loop; trigger contacts lead either to Collect, which adds power and
 * lets CheckGrowth raise the stage, or to PushBack. currentUpgradeIndex is the shared stage
 * number: pickups raise it one at a time, while a size upgrade recomputes it from zero. SizeUp
 * applies the stage's speed, scale and camera place, and passes the stage on to the magazine line.
 */
#include "game/player/player.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <string>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"
#include "game/core/content_limits.h"
#include "game/core/event_manager.h"
#include "game/core/game_manager.h"
#include "game/core/prefs_keys.h"
#include "game/fx/sounds.h"
#include "game/level/level_display.h"
#include "game/magazine/line_system.h"
#include "game/magazine/pickup_display.h"
#include "game/ui/canvas_manager.h"
#include "game/ui/hud_widgets.h"

namespace game {

namespace tw = engine::tween;

namespace {

constexpr float kCameraSeconds = 0.3f;
constexpr float kShrinkSeconds = 0.35f;
constexpr float kSpringSeconds = 1.25f;
constexpr float kPartialGrowthSeconds = 0.3f;
constexpr float kEffectDelay = 0.3f;
constexpr float kEffectSpringSeconds = 1.0f;
// Equals kShrinkSeconds plus kEffectSpringSeconds (0.35 + 1.0), so the effect counts as playing
// until its spring has ended. Change the three together.
constexpr float kEffectTail = 1.35f;
constexpr float kZeroLength = 0.00001f;

// Vectors too short to have a usable direction give zero instead of a division by almost nothing.
glm::vec3 NormalizedOrZero(glm::vec3 v) {
  const float length = glm::length(v);
  return length > kZeroLength ? v / length : glm::vec3(0.0f);
}

std::string VectorText(glm::vec3 v) { return "(" + FormatF(v.x) + ", " + FormatF(v.y) + ", " + FormatF(v.z) + ")"; }

int StageCount(const std::vector<UpgradeSO*>& stages) { return static_cast<int>(stages.size()); }

const UpgradeSO& Stage(const std::vector<UpgradeSO*>& stages, int index) {
  const UpgradeSO* stage = stages[static_cast<std::size_t>(index)];
  assert(stage && "a growth stage of the hero is empty");
  return *stage;
}

float Threshold(const std::vector<UpgradeSO*>& stages, int index) {
  return static_cast<float>(Stage(stages, index).powerToNextUpgrade);
}

}  // namespace

// The weapon comes from the saved index, and the current stage is applied without animation. With
// weapons or upgrades still empty, the matching call returns at once.
void Player::OnEnable() {
  EventManager::LevelStarted.AddListener<&Player::Activate>(*this);
  for (const auto& weapon : weapons)
    if (weapon) weapon->gameObject().SetActive(false);
  ChangeWeapon(engine::prefs::GetInt(keys::kUsingIndex, 0));
  SizeUp(true);
}

void Player::OnDisable() { EventManager::LevelStarted.RemoveListener<&Player::Activate>(*this); }

void Player::Activate() {
  // Room for every pickup a level may hold, so collecting never allocates in play.
  pickedUpBulletTypes.reserve(content_limits::kPickupsPerLevel);
  _canControl = true;
  // Ends a Control loop left from an earlier start; two loops would move the hero twice per frame.
  StopAllRoutines();
  _isGameRunning = true;
  StartRoutine(Control());
}

engine::Routine Player::Control() {
  while (_isGameRunning && _canControl) {
    const float length = glm::length(_movement);
    if (length > 0.0f) {
      engine::Transform& t = transform();
      t.LookAt(t.Position() + _movement, glm::vec3(0, 1, 0));
      // The step follows the facing just set by LookAt. With length 1, speed 6 and a frame of 1/60
      // second it is 0.1 units. _movement then holds this step, no longer the input.
      _movement = NormalizedOrZero(t.Forward()) * length * moveSpeed * engine::Time().deltaTime;
      t.SetPosition(KeptOnField(t.Position() + _movement));
    }
    co_await engine::NextFrame{};
  }
}

void Player::OnTriggerEnter(const engine::Contact& contact) {
  engine::GameObject* other = contact.otherObject;
  if (!other || !other->CompareTag("Pickable")) return;
  PickupDisplay* pickup = other->GetComponent<PickupDisplay>();
  if (!pickup || pickup->isPicked) return;
  // A pickup that is neither active nor a bonus stays where it is and the hero is pushed away from
  // it.
  if (pickup->isActive || pickup->isBonusPickup) {
    Collect(*pickup);
    return;
  }
  if (GameManager* gm = GameManager::instance.Get()) gm->CallTaptic();
  sounds::Play(sounds::Cue::PushBack);
  StartRoutine(PushBack(other->transform().Position() - transform().Position()));
}

void Player::Collect(PickupDisplay& pickup) {
  GameManager* gm = GameManager::instance.Get();
  if (gm) gm->CallTaptic();
  sounds::Play(sounds::Cue::Pickup);
  // Clearing the tag and setting isPicked make OnTriggerEnter ignore later contacts with this
  // pickup, so its power is counted once.
  pickup.gameObject().tag = "Untagged";
  pickedUpBulletTypes.emplace_back(&pickup);
  if (pickup.bulletTypeSo) pickup.bulletTypeSo->IncreaseCount();
  pickup.isPicked = true;
  if (pickup.groundParticle) pickup.groundParticle->gameObject().SetActive(false);
  if (lineSystem) lineSystem->PlaceBullet(pickup);

  const float bulletPower = (pickup.bulletTypeSo ? pickup.bulletTypeSo->power : 0.0f) * extraUpgradePowerMultiplier;
  if (LevelDisplay* level = LevelDisplay::instance.Get()) level->PickedUp(bulletPower);
  collectedPower += bulletPower;

  if (gm && gm->powerOnUiPool) {
    // With no free pop-up in the pool the text is skipped; the power has already been added.
    if (engine::GameObject* popUp = gm->powerOnUiPool->GetNonActive()) {
      popUp->SetActive(true);
      if (auto* ui = popUp->GetComponent<PowerIncreaseUi>())
        ui->SetPowerText(pickup.transform().Position() + glm::vec3(0.0f, kPopUpHeight, 0.0f), bulletPower);
    }
  }
  CheckGrowth();
}

// Thresholds are totals since the start, not amounts per stage, and one call gains at most one
// stage. With thresholds 10 and 30, a total of 12 moves stage 0 to 1 and fills the gauge to (12 -
// 10) / (30 - 10) = 0.1. Passing the last threshold sets the index to the stage count, where
// SizeUp changes nothing and later calls return at once.
void Player::CheckGrowth() {
  const int count = StageCount(upgrades);
  if (currentUpgradeIndex < 0 || currentUpgradeIndex > count - 1) return;
  if (collectedPower >= Threshold(upgrades, currentUpgradeIndex)) {
    ++currentUpgradeIndex;
    SizeUp(false);
  }
  // Past the last stage the gauge keeps what it showed.
  if (currentUpgradeIndex > count - 1 || !fillImage) return;
  const float prev = currentUpgradeIndex == 0 ? 0.0f : Threshold(upgrades, currentUpgradeIndex - 1);
  const float next = Threshold(upgrades, currentUpgradeIndex);
  fillImage->SetFillAmount((collectedPower - prev) / (next - prev));
}

engine::Routine Player::PushBack(glm::vec3 direction) {
  _movement = glm::vec3(0.0f);
  if (CanvasManager* canvas = CanvasManager::instance.Get()) canvas->NotEnoughSizeText();
  // The direction points from the hero to the pickup, so subtracting it moves the hero back. The
  // target is kept on the field, so a push near the edge is shorter.
  const glm::vec3 away = NormalizedOrZero(direction) * kPushBackDistance;
  engine::Transform& t = transform();
  co_await tw::WaitForCompletion(tw::MoveTo(t, KeptOnField(t.Position() - away), kPushBackSeconds));
}

glm::vec3 Player::KeptOnField(glm::vec3 p) const {
  if (fieldHalfSize.x <= 0.0f || fieldHalfSize.y <= 0.0f) return p;
  // The field is centred on the origin, and fieldHalfSize.y limits world z. With half size 10 by
  // 20, radius 0.6 and scale 2 the margin is 1.2, so x stays within 8.8 and z within 18.8. The
  // maximum with zero keeps the clamp bounds in order when the body is wider than the field.
  const float margin = bodyRadius * std::abs(transform().LocalScale().x);
  const glm::vec2 half = glm::max(fieldHalfSize - glm::vec2(margin), glm::vec2(0.0f));
  p.x = std::clamp(p.x, -half.x, half.x);
  p.z = std::clamp(p.z, -half.y, half.y);
  return p;
}

// Silent mode puts the stage in place at once, for set-up and bought sizes. Otherwise the change
// is animated with sound and particles, and the current weapon is upgraded too.
void Player::SizeUp(bool doSilent) {
  if (currentUpgradeIndex < 0 || currentUpgradeIndex > StageCount(upgrades) - 1) return;
  const UpgradeSO& stage = Stage(upgrades, currentUpgradeIndex);
  moveSpeed = stage.baseMoveSpeed;
  engine::Camera* camera = engine::Camera::Main(gameObject().scene());
  engine::Transform& t = transform();
  const glm::vec3 size(stage.baseSize);
  if (doSilent) {
    if (camera) camera->transform().SetLocalPosition(stage.cameraPos);
    t.SetLocalScale(size);
    if (lineSystem) lineSystem->UpdateValues(stage);
    if (LevelDisplay* level = LevelDisplay::instance.Get()) level->PlayerScaledUp(currentUpgradeIndex);
    return;
  }
  if (camera) tw::LocalMoveTo(camera->transform(), stage.cameraPos, kCameraSeconds);
  // The size is captured by value because the callback runs after this function has returned.
  tw::ScaleTo(t, size * kSquashFactor, kShrinkSeconds).OnComplete([&t, size] {
    tw::ScaleTo(t, size, kSpringSeconds).SetEase(tw::Ease::OutElastic);
  });
  if (lineSystem) lineSystem->UpdateValues(stage);
  if (_currentWeapon) _currentWeapon->Upgrade();
  if (upgradeParticle) upgradeParticle->Play();
  sounds::Play(sounds::Cue::Growth);
  if (LevelDisplay* level = LevelDisplay::instance.Get()) level->PlayerScaledUp(currentUpgradeIndex);
  if (CanvasManager* canvas = CanvasManager::instance.Get()) StartRoutine(canvas->ShowSizeUpScale());
}

// Spends the bought sub-levels stage by stage, from stage 0 each time, so repeated calls do not
// add up. With 3 sub-levels per stage and base sizes 1.0, 1.6 and 2.2, an upgrade of 4 uses 3 to
// reach stage 1; the remaining 1 adds (2.2 - 1.6) / 3 = 0.2, giving scale 1.8.
void Player::SizeUpAdditiveExtra() {
  const int count = StageCount(upgrades);
  currentUpgradeIndex = 0;
  if (count == 0) return;
  int r = extraSizeUpgradeSubLevel;
  while (r >= 1) {
    const UpgradeSO& stage = Stage(upgrades, currentUpgradeIndex);
    // The stage list should outlast the largest size upgrade; if it does not, the hero stays at the last stage.
    if (currentUpgradeIndex == count - 1) {
      engine::log::Warn("player", "size upgrade of " + std::to_string(extraSizeUpgradeSubLevel) +
                                      " sub-levels runs past the last growth stage; staying at stage " +
                                      std::to_string(currentUpgradeIndex));
      break;
    }
    if (stage.subLevelCountToNextLevel <= 0) {
      engine::log::Warn("player", "growth stage " + std::to_string(currentUpgradeIndex) +
                                      " has no size-upgrade sub-levels; the size upgrade stops there");
      break;
    }
    if (r < stage.subLevelCountToNextLevel) {
      SizeUp(true);
      // The next stage exists here, because the last stage has already left the loop.
      const UpgradeSO& nextStage = Stage(upgrades, currentUpgradeIndex + 1);
      const float step = (nextStage.baseSize - stage.baseSize) / static_cast<float>(stage.subLevelCountToNextLevel);
      const glm::vec3 extra = glm::vec3(1.0f) * step * static_cast<float>(r);
      engine::log::Info("player", VectorText(extra));
      tw::ScaleTo(transform(), glm::vec3(stage.baseSize) + extra, kPartialGrowthSeconds);
      return;
    }
    r -= stage.subLevelCountToNextLevel;
    ++currentUpgradeIndex;
  }
  // Reached when the sub-levels end exactly on a stage, when there are none, or after a warning
  // above.
  SizeUp(true);
}

void Player::SizeUpgrade(float value) {
  extraSizeUpgradeSubLevel = static_cast<int>(value);
  SizeUpAdditiveExtra();
}

void Player::UpgradeEffect() {
  // A second effect started midway would take a squashed scale for the resting size.
  if (isEffectPlayingNow || !gameObject().ActiveInHierarchy()) return;
  isEffectPlayingNow = true;
  StartRoutine(UpgradeEffectRoutine());
}

engine::Routine Player::UpgradeEffectRoutine() {
  co_await engine::WaitSeconds{kEffectDelay};
  engine::Transform& t = transform();
  // Read after the delay, which is as long as the partial growth tween, so a size bought at the
  // same moment has had its time to grow. An earlier reading would spring the hero back to a size
  // in between.
  const glm::vec3 scale = t.LocalScale();
  tw::ScaleTo(t, scale * kSquashFactor, kShrinkSeconds).OnComplete([&t, scale] {
    tw::ScaleTo(t, scale, kEffectSpringSeconds).SetEase(tw::Ease::OutElastic);
  });
  co_await engine::WaitSeconds{kEffectTail};
  isEffectPlayingNow = false;
}

void Player::ChangeWeapon(int index) {
  if (weapons.empty()) return;  // a hero without weapon models carries none
  for (const auto& weapon : weapons)
    if (weapon) weapon->gameObject().SetActive(false);
  if (index < 0 || static_cast<std::size_t>(index) >= weapons.size() || !weapons[static_cast<std::size_t>(index)]) {
    engine::log::Warn("player", "no weapon model " + std::to_string(index) + "; showing weapon 0");
    index = 0;
    // Without a weapon 0 to fall back on, every model stays hidden and the current weapon and
    // barrel end are left unchanged.
    if (!weapons.front()) return;
  }
  WeaponDisplay& weapon = *weapons[static_cast<std::size_t>(index)];
  weapon.gameObject().SetActive(true);
  _currentWeapon = &weapon;
  weapon.Reset();
  barrelEndTransform = weapon.barrelEnd;
}

// Points a clone's references at its own parts. A new reference to a part of the hero belongs in
// this list too.
void Player::RemapReferences(const engine::CloneMap& map) {
  for (auto& weapon : weapons) map.Remap(weapon);
  for (auto& weapon : destroyedWeapons) map.Remap(weapon);
  map.Remap(_currentWeapon);
  map.Remap(animator);
  map.Remap(barrelEndTransform);
  map.Remap(fillImage);
  map.Remap(lineSystem);
  map.Remap(upgradeParticle);
  map.Remap(playerCanvas);
  map.Remap(magazineWaitTransform);
}

}  // namespace game
