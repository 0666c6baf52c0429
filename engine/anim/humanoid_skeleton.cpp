/*
 * Keeps one slot per bone role, holding the bone's object, shape and rest pose, and can build a
 * standard bone tree to fill them. BuildHumanoid repairs the sizes, creates the bones parent
 * first, records each through SetBone, and only then attaches the skeleton to the root and has an
 * animator found there or above rebind. Later reads go through Bone, which looks the object up
 * anew on each call.
 */
#include "engine/anim/humanoid_skeleton.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/scene/scene.h"

namespace engine::anim {

Transform* HumanoidSkeleton::Bone(HumanBone role) const {
  GameObject* o = bones_[Index(role)].object.Get();
  return o ? &o->transform() : nullptr;
}

void HumanoidSkeleton::SetBone(HumanBone role, Transform& bone, const BoneShape& shape) {
  Slot& slot = bones_[Index(role)];
  slot.object = Ref<GameObject>(&bone.gameObject());
  slot.shape = shape;
  slot.rest = {bone.LocalPosition(), bone.LocalRotation()};
}

// Writes local poses only, so the order of the bones does not matter; roles without a bone are
// skipped.
void HumanoidSkeleton::ResetToRest() {
  for (HumanBone role : kAllHumanBones)
    if (Transform* t = Bone(role)) {
      t->SetLocalPosition(Rest(role).position);
      t->SetLocalRotation(Rest(role).rotation);
    }
}

void HumanoidSkeleton::RemapReferences(const CloneMap& map) {
  // Only the object references need redirecting in a clone; shapes and rest poses are plain
  // values.
  for (Slot& slot : bones_) map.Remap(slot.object);
}

namespace {

// Replaces every size that is not positive and finite by its default; one log line names them all.
HumanoidProportions Checked(const HumanoidProportions& in) {
  const HumanoidProportions fallback;
  HumanoidProportions out = in;
  std::string bad;
  // The member pointer lets one check both read and repair a field. The message takes the rejected
  // value before it is overwritten: a hipWidth of -1 is logged as "hipWidth -1.000000".
  auto check = [&](float HumanoidProportions::*field, const char* name) {
    const float v = out.*field;
    if (std::isfinite(v) && v > 0.0f) return;
    bad += (bad.empty() ? "" : ", ") + std::string(name) + " " + std::to_string(v);
    out.*field = fallback.*field;
  };
  check(&HumanoidProportions::upperLegLength, "upperLegLength");
  check(&HumanoidProportions::lowerLegLength, "lowerLegLength");
  check(&HumanoidProportions::hipWidth, "hipWidth");
  check(&HumanoidProportions::pelvisLength, "pelvisLength");
  check(&HumanoidProportions::spineLength, "spineLength");
  check(&HumanoidProportions::chestLength, "chestLength");
  check(&HumanoidProportions::headHeight, "headHeight");
  check(&HumanoidProportions::shoulderWidth, "shoulderWidth");
  check(&HumanoidProportions::upperArmLength, "upperArmLength");
  check(&HumanoidProportions::lowerArmLength, "lowerArmLength");
  check(&HumanoidProportions::limbRadius, "limbRadius");
  check(&HumanoidProportions::torsoRadius, "torsoRadius");
  if (!bad.empty()) log::Warn("anim", "humanoid sizes must be positive, using the defaults for: " + bad);
  return out;
}

}  // namespace

HumanoidSkeleton& BuildHumanoid(Scene& scene, GameObject& root, const HumanoidProportions& proportions) {
  if (HumanoidSkeleton* existing = root.GetComponent<HumanoidSkeleton>()) {
    log::Warn("anim", "\"" + root.name + "\" already has a humanoid skeleton; keeping it");
    return *existing;
  }
  const HumanoidProportions p = Checked(proportions);
  // Bones are added to the skeleton before it joins the object, so a running scene sees it complete.
  auto skeleton = std::make_unique<HumanoidSkeleton>();
  const glm::vec3 up(0, 1, 0), down(0, -1, 0);

  auto make = [&](HumanBone role, Transform* parent, glm::vec3 at, BoneShape shape) -> Transform& {
    Transform& t = scene.CreateObject(std::string(HumanBoneName(role)), parent).transform();
    // Must come before SetBone, which captures the current local position as the bone's rest
    // position.
    t.SetLocalPosition(at);
    skeleton->SetBone(role, t, shape);
    return t;
  };

  // The torso stays clear of the hanging arms, so a ragdoll's parts start apart.
  const float torsoWidth = std::max(p.shoulderWidth - 2.0f * p.limbRadius - 0.02f, 0.5f * p.shoulderWidth);
  // With the defaults the torso is 0.38 - 0.11 - 0.02 = 0.25 wide and the pelvis, 0.31 by its own
  // sum, is cut to the same. The arms' inner edges lie at 0.19 - 0.055 = 0.135 from the middle and
  // the torso's side at 0.125, which leaves a gap of 0.01.
  const float pelvisWidth = std::min(p.hipWidth + 2.0f * p.limbRadius, torsoWidth);
  // Raised by both leg lengths, 0.9 by default, so the lower legs end at the root's origin height.
  Transform& hips = make(HumanBone::Hips, &root.transform(), {0, p.upperLegLength + p.lowerLegLength, 0},
                         {p.pelvisLength, p.torsoRadius, up, pelvisWidth});
  Transform& spine =
      make(HumanBone::Spine, &hips, {0, p.pelvisLength, 0}, {p.spineLength, p.torsoRadius, up, torsoWidth});
  Transform& chest =
      make(HumanBone::Chest, &spine, {0, p.spineLength, 0}, {p.chestLength, p.torsoRadius, up, torsoWidth});
  // No width is given, so it stays 0 and marks the head as a round bone.
  make(HumanBone::Head, &chest, {0, p.chestLength, 0}, {p.headHeight, 0.4f * p.headHeight, up});

  // Shoulders sit a little below the neck.
  const float shoulderY = 0.9f * p.chestLength;
  // Left is -X: with the defaults the left shoulder sits at x = -0.19 and the left hip joint at x
  // = -0.1.
  for (float side : {-1.0f, 1.0f}) {
    const bool left = side < 0.0f;
    Transform& upperArm = make(left ? HumanBone::LeftUpperArm : HumanBone::RightUpperArm, &chest,
                               {side * 0.5f * p.shoulderWidth, shoulderY, 0}, {p.upperArmLength, p.limbRadius, down});
    make(left ? HumanBone::LeftLowerArm : HumanBone::RightLowerArm, &upperArm, {0, -p.upperArmLength, 0},
         {p.lowerArmLength, p.limbRadius, down});
    Transform& upperLeg = make(left ? HumanBone::LeftUpperLeg : HumanBone::RightUpperLeg, &hips,
                               {side * 0.5f * p.hipWidth, 0, 0}, {p.upperLegLength, p.limbRadius, down});
    make(left ? HumanBone::LeftLowerLeg : HumanBone::RightLowerLeg, &upperLeg, {0, -p.upperLegLength, 0},
         {p.lowerLegLength, p.limbRadius, down});
  }

  // The move empties `skeleton`, so the reference to return has to come from AddComponent.
  auto& added = static_cast<HumanoidSkeleton&>(root.AddComponent(std::move(skeleton)));
  // An animator already running above the new bones starts posing them.
  if (Animator* animator = root.GetComponentInParent<Animator>()) animator->Rebind();
  return added;
}

}  // namespace engine::anim
