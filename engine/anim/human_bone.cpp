/*
 * Answers two fixed questions about a bone role: its name, by table lookup, and its parent, by a
 * switch that spells out the humanoid tree.
 */
#include "engine/anim/human_bone.h"

namespace engine::anim {

std::string_view HumanBoneName(HumanBone bone) {
  // Indexed by the enum's value, so the names must keep the enum's order. Raising the bone count
  // without adding a name here would leave an empty one at the end.
  static constexpr std::array<std::string_view, kHumanBoneCount> kNames = {
      "Hips",          "Spine",         "Chest",        "Head",         "LeftUpperArm",  "LeftLowerArm",
      "RightUpperArm", "RightLowerArm", "LeftUpperLeg", "LeftLowerLeg", "RightUpperLeg", "RightLowerLeg",
  };
  return kNames[Index(bone)];
}

bool HumanParent(HumanBone bone, HumanBone& parent) {
  switch (bone) {
    case HumanBone::Hips:
      // `parent` is left untouched, so callers must check the result before reading it.
      return false;
    case HumanBone::Spine:
      parent = HumanBone::Hips;
      break;
    case HumanBone::Chest:
      parent = HumanBone::Spine;
      break;
    case HumanBone::Head:
      parent = HumanBone::Chest;
      break;
    case HumanBone::LeftUpperArm:
    case HumanBone::RightUpperArm:
      parent = HumanBone::Chest;
      break;
    case HumanBone::LeftLowerArm:
      parent = HumanBone::LeftUpperArm;
      break;
    case HumanBone::RightLowerArm:
      parent = HumanBone::RightUpperArm;
      break;
    case HumanBone::LeftUpperLeg:
    case HumanBone::RightUpperLeg:
      parent = HumanBone::Hips;
      break;
    case HumanBone::LeftLowerLeg:
      parent = HumanBone::LeftUpperLeg;
      break;
    case HumanBone::RightLowerLeg:
      parent = HumanBone::RightUpperLeg;
      break;
  }
  return true;
}

}  // namespace engine::anim
