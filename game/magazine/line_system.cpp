/*
 * Builds the chain of slots behind the hero and finds a place for collected bullets. `points`
 * holds the order, and ReOrder turns that order into follow links, so a change to the vector moves
 * nothing until the line is re-linked. PlaceBullet takes a bullet off the physics, picks or adds a
 * slot and leaves the flight to that slot's routine. The last scale and the hidden state are
 * remembered so that slots added later match the others.
 */
#include "game/magazine/line_system.h"

#include <cassert>
#include <string>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene.h"
#include "game/magazine/magazine_slot.h"
#include "game/magazine/magazine_slot_template.h"
#include "game/magazine/pickup_display.h"

namespace game {

namespace {
constexpr const char* kLog = "magazine";
}

void LineSystem::RemapReferences(const engine::CloneMap& map) {
  map.Remap(pointPrefab);
  for (auto& point : points) map.Remap(point);
}

void LineSystem::OnEnable() {
  const glm::vec3 anchor = transform().Position();
  // With a pointCount of 3 the new slots start 0, 1.5 and 3 units behind the anchor on z; after
  // that the links decide where they go.
  for (int i = 0; i < pointCount; ++i) {
    if (MagazineSlot* slot = SpawnSlot(anchor + glm::vec3(0.0f, 0.0f, -kSpawnSpacing * static_cast<float>(i))))
      points.emplace_back(slot);
  }
  ReOrder();
}

const engine::GameObject& LineSystem::SlotTemplate() const {
  // A prefab without the component is refused, since SpawnSlot would have no slot to return from
  // its copy.
  if (pointPrefab && pointPrefab->GetComponent<MagazineSlot>()) return *pointPrefab;
  engine::log::Warn(kLog, "the line's slot template is missing or has no MagazineSlot; using the built-in slot");
  return MagazineSlotTemplate();
}

MagazineSlot* LineSystem::SpawnSlot(const glm::vec3& position) {
  engine::GameObject& copy = gameObject().scene().Instantiate(SlotTemplate());
  copy.transform().SetPosition(position);
  return copy.GetComponent<MagazineSlot>();
}

void LineSystem::ReOrder() {
  // Links front to back, skipping dead references, so a destroyed slot leaves no break: with A, a
  // dead entry and B, B follows A at distanceToEachOther.
  engine::GameObject* followed = &gameObject();
  bool front = true;
  for (auto& point : points) {
    MagazineSlot* slot = point.Get();
    if (!slot) continue;
    // Slots move by following, so they must not inherit a parent's motion as well.
    slot->transform().SetParent(nullptr, true);
    slot->target = engine::Ref<engine::GameObject>(followed);
    slot->positionOffset = front ? distanceToPlayer : distanceToEachOther;
    followed = &slot->gameObject();
    front = false;
  }
}

void LineSystem::UpdateValues(const UpgradeSO& upgradeSo) {
  distanceToPlayer = upgradeSo.firstDistanceToPlayer;
  distanceToEachOther = upgradeSo.eachBetweenDistance;
  slotScale_ = upgradeSo.scaleOfMagazines;
  for (auto& point : points)
    if (point) point->transform().SetLocalScale(upgradeSo.scaleOfMagazines);
  // Offsets are stored in the slots, so new distances reach them only through a re-link.
  ReOrder();
}

MagazineSlot* LineSystem::ChooseSlot(const PickupDisplay& bullet) const {
  for (const auto& point : points) {
    const MagazineSlot* slot = point.Get();
    if (!slot || slot->isFull) continue;
    // The question is put to the slot, because a bullet can be a missile for a slot that lacks its
    // magazine and stackable in another. A missile is kept out of a slot once stacked bullets have
    // claimed it.
    const bool accepts =
        slot->CarriesAsMissile(bullet) ? !slot->isForMagazineBullets : slot->IsSameType(bullet, mixBulletInMagazine);
    if (accepts) return point.Get();
  }
  return nullptr;
}

MagazineSlot* LineSystem::GrowLine() {
  // Dead entries at the back are passed over; with no live slot at all the new one starts at the
  // anchor.
  MagazineSlot* last = nullptr;
  for (const auto& point : points)
    if (point) last = point.Get();
  const glm::vec3 at =
      last ? last->transform().Position() + glm::vec3(0.0f, 0.0f, -kSpawnSpacing) : transform().Position();
  MagazineSlot* slot = SpawnSlot(at);
  if (slotScale_) slot->transform().SetLocalScale(*slotScale_);
  points.emplace_back(slot);
  ReOrder();
  // ReOrder has just given the slot a target, so isStopped is what keeps it at the parking place.
  if (hidden_) {
    slot->isStopped = true;
    slot->transform().SetPosition(kParkPosition);
    slot->transform().SetLocalScale(glm::vec3(kParkScale));
  }
  engine::log::Info(kLog,
                    "no slot could take the bullet; the line grew to " + std::to_string(points.size()) + " slots");
  return slot;
}

void LineSystem::PlaceBullet(PickupDisplay& bullet) {
  assert(bullet.bulletTypeSo && "a collected bullet has no bullet type");
  // The assert halts debug builds only. This test comes before the bullet is altered, because
  // choosing a slot reads the type.
  if (!bullet.bulletTypeSo) {
    engine::log::Error(kLog, "a bullet without a type was collected; it stays where it is");
    return;
  }
  // Without the body, physics no longer moves the bullet, which leaves its position to the tweens
  // and its parent.
  if (auto* body = bullet.gameObject().GetComponent<engine::physics::Rigidbody>()) engine::Destroy(*body);
  // A riding bullet touches nothing that cares, and hundreds of colliders dragged along every step cost more than
  // the rest of the physics: switched off until the bullet is fired.
  // Walked in place: a list of them would be allocated for every bullet collected.
  for (const auto& component : bullet.gameObject().Components())
    if (auto* collider = dynamic_cast<engine::physics::Collider*>(component.get())) collider->SetEnabled(false);
  MagazineSlot* slot = ChooseSlot(bullet);
  if (!slot) slot = GrowLine();
  // The take runs on the line; a line switched off still must not drop the bullet, so the slot runs it then.
  engine::Behaviour& runner = IsActiveAndEnabled() ? static_cast<engine::Behaviour&>(*this) : *slot;
  runner.StartRoutine(slot->TakeBulletToMagazine(engine::Ref<PickupDisplay>(bullet)));
}

void LineSystem::HideMagazines() {
  moveLikeSnake = false;
  hidden_ = true;
  for (auto& point : points) {
    MagazineSlot* slot = point.Get();
    if (!slot) continue;
    // Otherwise the slot's next OnUpdate would pull it back towards its target.
    slot->isStopped = true;
    slot->transform().SetPosition(kParkPosition);
    slot->transform().SetLocalScale(glm::vec3(kParkScale));
  }
}

}  // namespace game
