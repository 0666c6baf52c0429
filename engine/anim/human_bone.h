// The bones of a humanoid by role, the way clips, skeletons and ragdolls name them.
//
// Left and right are the character's own: with +Z forward and +Y up, its left side is -X.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace engine::anim {

enum class HumanBone {
  Hips,
  Spine,
  Chest,
  Head,
  LeftUpperArm,
  LeftLowerArm,
  RightUpperArm,
  RightLowerArm,
  LeftUpperLeg,
  LeftLowerLeg,
  RightUpperLeg,
  RightLowerLeg,
};

inline constexpr std::size_t kHumanBoneCount = 12;

inline constexpr std::array<HumanBone, kHumanBoneCount> kAllHumanBones = {
    HumanBone::Hips,         HumanBone::Spine,        HumanBone::Chest,         HumanBone::Head,
    HumanBone::LeftUpperArm, HumanBone::LeftLowerArm, HumanBone::RightUpperArm, HumanBone::RightLowerArm,
    HumanBone::LeftUpperLeg, HumanBone::LeftLowerLeg, HumanBone::RightUpperLeg, HumanBone::RightLowerLeg,
};

constexpr std::size_t Index(HumanBone bone) { return static_cast<std::size_t>(bone); }

// The scene-object name a built skeleton gives the bone ("Hips", "LeftUpperArm", ...).
std::string_view HumanBoneName(HumanBone bone);
// The bone this one hangs from in a standard humanoid; the hips hang from nothing (returns false).
bool HumanParent(HumanBone bone, HumanBone& parent);

}  // namespace engine::anim
