// A pose: what a clip says about each humanoid bone, relative to the bone's rest pose.
//
// A bone's local rotation becomes rest rotation * pose rotation and its local position
// rest position + offset (in the bone parent's local units). The identity pose is the rest pose.
#pragma once

#include <array>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/anim/human_bone.h"

namespace engine::anim {

struct BonePose {
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 offset{0.0f};
};

struct Pose {
  std::array<BonePose, kHumanBoneCount> bones{};

  BonePose& operator[](HumanBone bone) { return bones[Index(bone)]; }
  const BonePose& operator[](HumanBone bone) const { return bones[Index(bone)]; }
};

// `from` at w = 0, `to` at w = 1; rotations along the shorter arc.
Pose Blend(const Pose& from, const Pose& to, float w);

}  // namespace engine::anim
