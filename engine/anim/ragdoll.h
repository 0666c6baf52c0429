// Ragdoll: turns a humanoid skeleton into physics bodies. Each bone gets a Rigidbody (its share of
// the total mass), a collider sized from the bone (a box for torso bones, a capsule for round ones)
// and, unless it is the hips, a CharacterJoint to the nearest bone above it, with limits that suit
// the joint (knees and elbows bend one way, shoulders and hips swing wide, the spine a little).
//
// Build it in a running scene, after disabling the animator that poses the skeleton (an enabled
// animator would keep teleporting the bones). The bones' present pose becomes the joints' rest pose.
// Mass in kg. The record holds Refs: after the bones or their object are destroyed it reads empty.
#pragma once

#include <vector>

#include "engine/anim/character_joint.h"
#include "engine/anim/human_bone.h"
#include "engine/scene/ref.h"

namespace engine::physics {
class Collider;
class Rigidbody;
}  // namespace engine::physics

namespace engine::anim {

class HumanoidSkeleton;

struct RagdollSettings {
  float totalMass = 20.0f;    // > 0, split over the bones in fixed proportions
  int layer = -1;             // layer index put on every bone object (e.g. LayerIndex("DeadBody")); -1 keeps them
  float drag = 0.05f;         // see Rigidbody::SetDrag
  float angularDrag = 0.85f;  // limbs settle instead of flailing
  // The parts fall asleep once each has stayed below this kinetic energy per kg for sleepSeconds (see
  // Rigidbody::SetSleepThreshold): a body lying still stops costing anything soon after it lands, and a thin limb
  // rolling to and fro about its own axis does not keep the whole body awake. 0.01 is a part moving at 0.14
  // units/s: above the shimmer of a limb pressed between others, below anything that still falls or slides.
  float sleepEnergy = 0.01f;
  float sleepSeconds = 0.5f;
};

struct RagdollPart {
  HumanBone role = HumanBone::Hips;
  Ref<physics::Rigidbody> body;
  Ref<physics::Collider> collider;
  Ref<CharacterJoint> joint;  // empty for the root part
};

class Ragdoll {
 public:
  // Parts in skeleton order, one per bone the skeleton has.
  const std::vector<RagdollPart>& Parts() const { return parts_; }
  std::vector<physics::Rigidbody*> Bodies() const;
  physics::Rigidbody* Body(HumanBone role) const;
  // The body of the spine bone's parent (the hips in a standard humanoid): where explosions push.
  physics::Rigidbody* SpineParentBody() const { return spineParent_.Get(); }
  bool Empty() const { return Bodies().empty(); }

 private:
  friend Ragdoll BuildRagdoll(HumanoidSkeleton&, const RagdollSettings&);
  friend Ragdoll FindRagdoll(HumanoidSkeleton&);
  friend void RemoveRagdoll(Ragdoll&);
  std::vector<RagdollPart> parts_;
  Ref<physics::Rigidbody> spineParent_;
};

// Adds bodies, colliders and joints to the bones. A skeleton that already has bodies keeps them
// (one log line) and answers them as FindRagdoll does. Bad settings fall back to the defaults with a log line.
Ragdoll BuildRagdoll(HumanoidSkeleton& skeleton, const RagdollSettings& settings = {});
// The ragdoll already on the skeleton's bones (empty when there is none).
Ragdoll FindRagdoll(HumanoidSkeleton& skeleton);
// Destroys the joints, colliders and bodies (at the end of the frame, like every Destroy). Safe to call
// twice or after the bones are gone.
void RemoveRagdoll(Ragdoll& ragdoll);

}  // namespace engine::anim
