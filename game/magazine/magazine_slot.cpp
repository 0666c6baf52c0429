/*
 * Moves a slot along behind its target and takes bullets into it, either stacked in a magazine or
 * riding on the slot as a missile. TakeBulletToMagazine chooses between the two, may first bring
 * the slot to the front of the line, and starts a flight routine without waiting for it. A stacked
 * bullet is therefore counted before it is parented to its stacking point. isFull is the flag that
 * makes LineSystem pass the slot over, and bullet references are tested again after waits that
 * precede their use.
 */
#include "game/magazine/magazine_slot.h"

#include <algorithm>
#include <cassert>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"
#include "game/core/game_manager.h"
#include "game/core/pool_object.h"
#include "game/magazine/line_system.h"
#include "game/magazine/pickup_display.h"
#include "game/magazine/slerp_position.h"
#include "game/player/player.h"

namespace game {

namespace tw = engine::tween;

namespace {

constexpr const char* kLog = "magazine";

// The first stacking point that still takes a bullet: at most m children.
engine::GameObject* FreeStackingPoint(const Magazine& magazine, int multiplier) {
  // The comparison includes equality: with a multiplier of 2, a point with 0, 1 or 2 children
  // takes one more and so ends up with three.
  for (const auto& point : magazine.bulletSlot)
    if (point && static_cast<int>(point->transform().ChildCount()) <= multiplier) return point.Get();
  return nullptr;
}

}  // namespace

// Null when the manager, the player or the line is absent, so callers must test the result. They
// ask again after a wait instead of keeping the pointer.
LineSystem* CurrentLineSystem() {
  GameManager* gm = GameManager::instance.Get();
  if (!gm || !gm->player) return nullptr;
  return gm->player->lineSystem.Get();
}

// Gives how many bullets a stacking point takes beyond its first: 0 means one bullet, 2 means
// three. Negative entries are raised to 0.
int MagazineMultiplier(int itemIndex) {
  const GameManager* gm = GameManager::instance.Get();
  if (gm && itemIndex >= 0 && itemIndex < static_cast<int>(gm->magazineMultiplierByIndex.size()))
    return std::max(0, gm->magazineMultiplierByIndex[static_cast<std::size_t>(itemIndex)]);
  // Once per process: a level's worth of bullets would repeat it thousands of times.
  static bool warned = false;
  if (!warned) {
    warned = true;
    engine::log::Warn(kLog, "no magazine multiplier for bullet index " + std::to_string(itemIndex) +
                                "; its stacking points take one bullet each");
  }
  return 0;
}

void Magazine::RemapReferences(const engine::CloneMap& map) {
  for (auto& point : bulletSlot) map.Remap(point);
}

// Slots are instantiated from a template; without the remap, a copy would switch on and fill the
// template's magazines instead of its own.
void MagazineSlot::RemapReferences(const engine::CloneMap& map) {
  map.Remap(target);
  for (auto& magazine : magazines) map.Remap(magazine);
  map.Remap(particleSystem);
}

// -1 means no bullet type has claimed the slot, which IsSameType lets pass for any index.
// pickedCount and isFull are not reset here.
void MagazineSlot::OnEnable() { placedBulletIndex = -1; }

void MagazineSlot::OnUpdate() {
  if (isStopped || !target) return;
  engine::Transform& self = transform();
  const engine::Transform& followed = target->transform();
  const glm::vec3 targetPosition = followed.Position();
  // More than looks: when the line does not move like a snake, the slot behind uses this heading
  // to find its own place.
  self.LookAt(targetPosition);

  const LineSystem* line = CurrentLineSystem();
  if (line && line->moveLikeSnake) {
    // Keep this slot's side of the target, so the chain bends instead of swinging out.
    glm::vec3 away = self.Position() - targetPosition;
    // A slot exactly on its target has no direction to keep; the zero vector avoids a division by
    // zero and makes the target's position the goal.
    const float length = glm::length(away);
    away = length > 1e-5f ? away / length : glm::vec3(0.0f);
    _targetPos = targetPosition + away * positionOffset;
  } else {
    // Straight behind the followed object's heading: at z = 10, facing +z, an offset of 1.5 gives
    // z = 8.5.
    _targetPos = targetPosition - followed.Forward() * positionOffset;
  }
  self.SetPosition(SlerpPosition(self.Position(), _targetPos, kFollowFactor));
}

Magazine* MagazineSlot::MagazineFor(int itemIndex) const {
  // An index out of range and an empty entry both give null, which callers read as the slot having
  // no magazine for that bullet.
  if (itemIndex < 0 || itemIndex >= static_cast<int>(magazines.size())) return nullptr;
  return magazines[static_cast<std::size_t>(itemIndex)].Get();
}

bool MagazineSlot::CarriesAsMissile(const PickupDisplay& bullet) const {
  assert(bullet.bulletTypeSo && "a collected bullet has no bullet type");
  // An explosive bullet is a missile even where a magazine for its index exists.
  return bullet.bulletTypeSo->canExplode || !MagazineFor(bullet.bulletTypeSo->itemIndex);
}

bool MagazineSlot::IsSameType(const PickupDisplay& bullet, bool returnTrue) const {
  // With mixing on the type no longer matters; ChooseSlot has already established through
  // CarriesAsMissile that a magazine exists.
  if (returnTrue) return true;
  const int index = bullet.bulletTypeSo->itemIndex;
  if (placedBulletIndex != -1 && placedBulletIndex != index) return false;
  const Magazine* magazine = MagazineFor(index);
  if (!magazine) return false;
  if (magazine->bulletSlot.empty() || !magazine->bulletSlot.front()) return true;
  const engine::Transform& first = magazine->bulletSlot.front()->transform();
  // Only the first stacking point is examined. With a multiplier of 1, zero or one child is
  // accepted at once; with two, the types are compared. The count then exceeds a number that is at
  // least 0, so GetChild(0) has a child to return.
  if (static_cast<int>(first.ChildCount()) <= MagazineMultiplier(index)) return true;
  const auto* stacked = first.GetChild(0).gameObject().GetComponent<PickupDisplay>();
  return stacked && stacked->bulletTypeSo == bullet.bulletTypeSo;
}

// Finishes before the bullet has landed. The two assignments at the end are reached only when this
// slot kept the bullet, not when it was passed back to the line or vanished during a wait.
engine::Routine MagazineSlot::TakeBulletToMagazine(engine::Ref<PickupDisplay> bullet) {
  if (!bullet) co_return;
  if (isFull) {
    engine::log::Info(kLog, "tried to put bullet to full magazine");
    // The slot filled up after it was chosen; rather than leave the bullet behind, the line finds it another.
    if (LineSystem* line = CurrentLineSystem()) line->PlaceBullet(*bullet);
    co_return;
  }
  _isSpawned = false;
  BulletTypeSO* type = bullet->bulletTypeSo;

  if (!CarriesAsMissile(*bullet)) {
    // Claimed before any wait, so bullets placed in the meantime already see the slot as belonging
    // to this type.
    isForMagazineBullets = true;
    placedBulletIndex = type->itemIndex;
    Magazine* magazine = MagazineFor(placedBulletIndex);
    const engine::Ref<Magazine> magazineRef(magazine);
    // The first use of a magazine switches its model on and marks the slot as new, which makes
    // ReOrder insert it at the front instead of swapping it.
    if (!magazine->gameObject().ActiveSelf()) {
      magazine->gameObject().SetActive(true);
      _isSpawned = true;
    }
    if (const LineSystem* line = CurrentLineSystem(); line && line->moveNewMagazineToFront) {
      // Waited for so that the flight starts once the slot has changed place. ReOrder can end at
      // once, for example when the slot is already in front, hence the test for a running routine.
      const engine::RoutineHandle reorder = StartRoutine(ReOrder(_isSpawned));
      if (reorder.IsRunning()) co_await engine::WaitRoutine{reorder};
    }
    // `magazine` is a raw pointer from before the wait and may be used only after magazineRef has
    // passed this test.
    if (!bullet || !magazineRef) co_return;
    const int multiplier = MagazineMultiplier(type->itemIndex);
    if (engine::GameObject* point = FreeStackingPoint(*magazine, multiplier)) {
      ++pickedCount;
      // Counts bullets still in flight too. Four stacking points with a multiplier of 2 hold 4 * 3
      // = 12, so the twelfth bullet marks the slot full.
      if (pickedCount >= static_cast<int>(magazine->bulletSlot.size()) * (multiplier + 1)) {
        if (particleSystem) particleSystem->Play();
        isFull = true;
      }
      if (gameObject().ActiveInHierarchy()) StartRoutine(MoveBulletToMagazine(bullet, engine::Ref(point)));
    } else {
      // Every stacking point is taken although the count says otherwise (the stacks were changed
      // from outside): the magazine is full in fact, and the bullet rides on the slot.
      isFull = true;
      if (gameObject().ActiveInHierarchy()) StartRoutine(MoveMissileToSlot(bullet));
    }
  } else {
    if (!type->canExplode) {
      static bool warned = false;
      if (!warned) {
        warned = true;
        engine::log::Warn(kLog, "the slot has no magazine model for bullet index " + std::to_string(type->itemIndex) +
                                    "; such bullets ride on a slot of their own");
      }
    }
    if (const LineSystem* line = CurrentLineSystem(); line && line->moveNewMagazineToFront) {
      // A missile's slot always counts as new, so it is inserted in front and the slots ahead of
      // it move back by one.
      _isSpawned = true;
      const engine::RoutineHandle reorder = StartRoutine(ReOrder(true));
      if (reorder.IsRunning()) co_await engine::WaitRoutine{reorder};
    }
    if (!bullet) co_return;
    if (gameObject().ActiveInHierarchy()) StartRoutine(MoveMissileToSlot(bullet));
    // One missile fills the slot, whatever its magazines could hold.
    isFull = true;
  }
  bulletTypeSo = type;
  bullet->placedMagazine = engine::Ref<MagazineSlot>(this);
}

// Brings this slot to the front of the line and does nothing if it is there already. In a line A,
// B, C, moving C as new gives C, A, B; moving it as used swaps the ends and gives C, B, A.
engine::Routine MagazineSlot::ReOrder(bool isSpawned) {
  LineSystem* line = CurrentLineSystem();
  if (!line) co_return;
  std::vector<engine::Ref<MagazineSlot>>& points = line->points;
  const auto found = std::find_if(points.begin(), points.end(), [this](const auto& p) { return p.Get() == this; });
  if (found == points.end() || found == points.begin()) co_return;
  MagazineSlot* front = points.front().Get();
  if (!front) co_return;
  const int index = static_cast<int>(found - points.begin());

  // The whole line stops following while its order changes.
  for (auto& point : points)
    if (point) point->target.Reset();
  engine::Transform& self = transform();
  engine::Transform& frontTransform = front->transform();
  if (isSpawned) {
    self.SetPosition(frontTransform.Position() + frontTransform.Forward() * positionOffset);
    // Copied first, because erase invalidates `found`.
    const engine::Ref<MagazineSlot> moved = *found;
    points.erase(found);
    points.insert(points.begin(), moved);
  } else {
    const glm::vec3 mine = self.Position();
    self.SetPosition(frontTransform.Position());
    frontTransform.SetPosition(mine);
    Extensions::Swap(points, 0, index);
  }

  // Slots without a target stand still in OnUpdate, so the line rests until it is linked again in
  // its new order.
  co_await engine::WaitSeconds{kReorderPause};
  if (LineSystem* again = CurrentLineSystem()) again->ReOrder();
}

engine::Routine MagazineSlot::MoveMissileToSlot(engine::Ref<PickupDisplay> bullet) {
  if (!bullet) co_return;
  // Aims above where the slot is now. The slot may travel on during the lift; the local jump after
  // parenting makes up the difference.
  const tw::Handle lift = tw::MoveTo(bullet->transform(), transform().Position() + glm::vec3(0.0f, kMissileLift, 0.0f),
                                     kMissileLiftSeconds);
  co_await tw::WaitForCompletion(lift);
  if (!bullet) co_return;
  engine::Transform& b = bullet->transform();
  b.SetParent(&transform(), true);
  tw::LocalJumpTo(b, glm::vec3(0.0f), kHopHeight, 1, kMissileHopSeconds);
  tw::ScaleTo(b, bullet->scaleInMagazine, kMissileHopSeconds);
}

engine::Routine MagazineSlot::MoveBulletToMagazine(engine::Ref<PickupDisplay> bullet,
                                                   engine::Ref<engine::GameObject> emptySlot) {
  co_await engine::WaitSeconds{0.0f};
  if (!bullet || !emptySlot) co_return;
  engine::Transform& b = bullet->transform();
  // Parented before the hop, so the local tweens keep aiming at the stacking point while the line
  // moves. From here on the bullet also counts as a child for FreeStackingPoint.
  b.SetParent(&emptySlot->transform(), true);
  tw::LocalJumpTo(b, glm::vec3(0.0f), kHopHeight, 1, kBulletHopSeconds);
  tw::LocalRotateTo(b, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), kBulletHopSeconds);
  const tw::Handle scale = tw::ScaleTo(b, bullet->scaleInMagazine, kBulletHopSeconds);
  // The three tweens last equally long, so waiting for one is enough to pulse as the bullet lands.
  co_await tw::WaitForCompletion(scale);
  Pulse();
}

void MagazineSlot::Pulse() {
  // One pulse at a time: overlapping ones would each start from a squashed scale and shrink the slot for good.
  if (canShake) return;
  // Despite its name, true means that a pulse is running. It is cleared only when the second tween
  // has restored the scale, so `rest` is not read halfway through a pulse.
  canShake = true;
  engine::Transform& t = transform();
  const glm::vec3 rest = t.LocalScale();
  tw::ScaleTo(t, rest * kPulseScale, kPulseHalfSeconds).OnComplete([this, &t, rest] {
    tw::ScaleTo(t, rest, kPulseHalfSeconds).OnComplete([this] { canShake = false; });
  });
}

}  // namespace game
