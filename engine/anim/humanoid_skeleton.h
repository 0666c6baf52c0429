// Humanoid skeleton: which transforms are the humanoid bones, their rest pose, and how long and thick
// each bone is (what the ragdoll sizes its colliders from).
//
// A bone's segment runs from its own origin (the joint with its parent) along `axis`, in the bone's
// local frame, for `length` units. Sizes are in the bone's local units.
// BuildHumanoid makes a standard skeleton; SetBone records bones of an authored hierarchy.
#pragma once

#include <array>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/anim/human_bone.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace engine::anim {

struct BoneShape {
  float length = 0.0f;
  float radius = 0.0f;               // a limb's radius; half the depth of a torso bone
  glm::vec3 axis{0.0f, 1.0f, 0.0f};  // unit, local
  float width = 0.0f;                // across a torso bone (a box); 0 for round bones (a capsule)
};

struct BoneRest {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

class HumanoidSkeleton : public Cloneable<HumanoidSkeleton, Component> {
 public:
  // The bone's transform, or nullptr when the skeleton lacks it (or its object is gone).
  Transform* Bone(HumanBone role) const;
  const BoneShape& Shape(HumanBone role) const { return bones_[Index(role)].shape; }
  const BoneRest& Rest(HumanBone role) const { return bones_[Index(role)].rest; }
  // Records `bone` for the role; its present local pose becomes the rest pose.
  void SetBone(HumanBone role, Transform& bone, const BoneShape& shape);
  // Puts every bone back to its rest pose.
  void ResetToRest();

  void RemapReferences(const CloneMap& map) override;

 private:
  struct Slot {
    Ref<GameObject> object;
    BoneShape shape;
    BoneRest rest;
  };
  std::array<Slot, kHumanBoneCount> bones_{};
};

// Sizes of a standard humanoid, in the root's local units. Every size must be positive and finite.
struct HumanoidProportions {
  float upperLegLength = 0.45f;
  float lowerLegLength = 0.45f;
  float hipWidth = 0.2f;       // between the two hip joints
  float pelvisLength = 0.12f;  // hips joint up to the spine joint
  float spineLength = 0.2f;
  float chestLength = 0.28f;  // chest joint up to the neck
  float headHeight = 0.25f;
  float shoulderWidth = 0.38f;  // between the two shoulder joints
  float upperArmLength = 0.3f;
  float lowerArmLength = 0.28f;
  float limbRadius = 0.055f;
  float torsoRadius = 0.13f;  // half the depth of hips, spine and chest
};

// Builds the bones under `root` standing on its origin, facing +Z, arms hanging at the sides, and adds
// a HumanoidSkeleton to `root`. Sizes that are not positive and finite are replaced by the defaults
// with one log line. A root that already has a skeleton keeps it (one log line) and gets no new bones.
HumanoidSkeleton& BuildHumanoid(Scene& scene, GameObject& root, const HumanoidProportions& proportions = {});

}  // namespace engine::anim
