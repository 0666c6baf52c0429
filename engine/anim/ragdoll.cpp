/*
 * Gives a skeleton's bones physics bodies, colliders and joints, finds them again, and takes them
 * away. BuildRagdoll repairs the settings, scales the mass shares to the bones present, then
 * passes over the bones three times. It finishes through FindRagdoll, so a new ragdoll and one
 * already in place are read back from the bone objects in the same way. RemoveRagdoll works from
 * that record alone.
 */
#include "engine/anim/ragdoll.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/anim/humanoid_skeleton.h"
#include "engine/core/log.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_colliders.h"
#include "engine/scene/scene.h"

namespace engine::anim {

namespace {

// What a bone's role decides about its part; the bone's size comes from the skeleton instead.
struct PartRecipe {
  float massShare;
  JointLimits limits;
  glm::vec3 swingAxis;  // in the bone's rest frame
};

// Shares sum to 1 over a full skeleton. Swing1 is measured towards swingAxis: forward for most joints,
// backwards for the knees, so that a centred-off range lets each bend the way it does.
PartRecipe Recipe(HumanBone role) {
  const glm::vec3 forward(0, 0, 1), back(0, 0, -1);
  switch (role) {
    case HumanBone::Hips:
      // In a standard humanoid the hips have no bone above and get no joint, so these limits go
      // unread. The shares add up as 0.58 for torso and head, 0.06 for each arm and 0.15 for each
      // leg.
      return {0.16f, {}, forward};
    case HumanBone::Spine:
      return {0.14f, {15, 30, 20, 10}, forward};
    case HumanBone::Chest:
      return {0.18f, {10, 20, 15, 5}, forward};
    case HumanBone::Head:
      return {0.10f, {40, 35, 30, 5}, forward};
    case HumanBone::LeftUpperArm:
    case HumanBone::RightUpperArm:
      return {0.035f, {40, 80, 60, 20}, forward};
    case HumanBone::LeftLowerArm:
    case HumanBone::RightLowerArm:
      return {0.025f, {20, 70, 5, 65}, forward};
    case HumanBone::LeftUpperLeg:
    case HumanBone::RightUpperLeg:
      return {0.10f, {15, 55, 25, 25}, forward};
    case HumanBone::LeftLowerLeg:
    case HumanBone::RightLowerLeg:
      return {0.05f, {5, 65, 5, 60}, back};
  }
  return {0.05f, {}, forward};
}

bool Usable(float v) { return std::isfinite(v) && v > 0.0f; }

// Index of the largest component by magnitude, the lower index winning a tie: (0, -1, 0) gives 1.
// The sign is dropped here and comes back through the collider's centre.
int DominantAxis(const glm::vec3& v) {
  const glm::vec3 a = glm::abs(v);
  return a.x >= a.y && a.x >= a.z ? 0 : (a.y >= a.z ? 1 : 2);
}

RagdollSettings Checked(const RagdollSettings& in) {
  const RagdollSettings fallback;
  RagdollSettings s = in;
  if (!Usable(s.totalMass)) {
    log::Warn("anim", "ragdoll mass " + std::to_string(s.totalMass) + " must be positive; using " +
                          std::to_string(fallback.totalMass));
    s.totalMass = fallback.totalMass;
  }
  // Written as a negated range test so that NaN, which fails both comparisons, is replaced too.
  if (!(s.drag >= 0.0f && s.drag <= 1.0f)) s.drag = fallback.drag;
  if (!(s.angularDrag >= 0.0f && s.angularDrag <= 1.0f)) s.angularDrag = fallback.angularDrag;
  // Energy and time form one threshold, so a bad value in either resets both.
  if (!(s.sleepEnergy >= 0.0f && std::isfinite(s.sleepEnergy)) ||
      !(s.sleepSeconds > 0.0f && std::isfinite(s.sleepSeconds))) {
    s.sleepEnergy = fallback.sleepEnergy;
    s.sleepSeconds = fallback.sleepSeconds;
  }
  // -1 is valid and means that the bones keep their layers.
  if (s.layer < -1 || s.layer >= physics::kLayerCount) {
    log::Warn("anim", "ragdoll layer " + std::to_string(s.layer) + " does not exist; bone layers kept");
    s.layer = -1;
  }
  return s;
}

// A collider that fills the bone's segment: a box across a torso bone, a capsule along a limb.
std::unique_ptr<physics::Collider> MakeCollider(const HumanoidSkeleton& skeleton, HumanBone role) {
  BoneShape shape = skeleton.Shape(role);
  const bool axisOk = std::isfinite(shape.axis.x) && std::isfinite(shape.axis.y) && std::isfinite(shape.axis.z) &&
                      glm::length(shape.axis) > 1e-6f;
  if (!Usable(shape.length) || !Usable(shape.radius) || !axisOk || !(shape.width >= 0.0f)) {
    log::Warn("anim", "bone " + std::string(HumanBoneName(role)) +
                          " has no usable size; its ragdoll part is a small ball at the joint");
    // Zero length puts the centre on the joint, and the capsule branch below raises the height to
    // the diameter, 0.1, which leaves a ball.
    shape = {0.0f, 0.05f, {0, 1, 0}, 0.0f};
  }
  const glm::vec3 axis = glm::normalize(shape.axis);
  const int along = DominantAxis(axis);
  std::unique_ptr<physics::Collider> collider;
  // An infinite width gets past the check above but is turned away here, so that bone becomes a
  // capsule.
  if (shape.width > 0.0f && std::isfinite(shape.width)) {
    // All three sides start as the width, then length and depth overwrite theirs. The default
    // chest, upright along Y, ends up as 0.25 x 0.28 x 0.26.
    glm::vec3 size(shape.width);
    size[along] = shape.length;
    size[along == 2 ? 1 : 2] = 2.0f * shape.radius;  // depth: front to back for an upright torso
    collider = std::make_unique<physics::BoxCollider>(size);
  } else {
    // The height is never less than the diameter, so a short, thick bone gets a ball.
    collider =
        std::make_unique<physics::CapsuleCollider>(shape.radius, std::max(shape.length, 2.0f * shape.radius), along);
  }
  // Uses the signed axis: an upper arm 0.3 long that points down is centred at y = -0.15.
  collider->SetCenter(axis * (0.5f * shape.length));
  return collider;
}

bool IsBone(const HumanoidSkeleton& skeleton, const Transform& t) {
  for (HumanBone role : kAllHumanBones)
    if (skeleton.Bone(role) == &t) return true;
  return false;
}

// The body of the nearest bone above `bone`. Only bones count: a body on the skeleton's own object (a living
// character's) would otherwise hold the hips up and the ragdoll would hang from it.
physics::Rigidbody* BodyAbove(const Transform& bone, const HumanoidSkeleton& skeleton) {
  const Transform& root = skeleton.transform();
  // The walk includes the skeleton's own object, which counts only if it is itself recorded as a
  // bone. Bones without a body are passed over and the search goes on upwards.
  for (Transform* t = bone.Parent(); t && t != root.Parent(); t = t->Parent())
    if (IsBone(skeleton, *t))
      if (auto* body = t->gameObject().GetComponent<physics::Rigidbody>()) return body;
  return nullptr;
}

}  // namespace

// Skips bodies that have since been destroyed, so the result can be shorter than Parts(), and
// Empty() turns true once none is left.
std::vector<physics::Rigidbody*> Ragdoll::Bodies() const {
  std::vector<physics::Rigidbody*> out;
  for (const RagdollPart& part : parts_)
    if (physics::Rigidbody* b = part.body.Get()) out.push_back(b);
  return out;
}

// Null means either that the role has no part or that its body is gone.
physics::Rigidbody* Ragdoll::Body(HumanBone role) const {
  for (const RagdollPart& part : parts_)
    if (part.role == role) return part.body.Get();
  return nullptr;
}

Ragdoll FindRagdoll(HumanoidSkeleton& skeleton) {
  Ragdoll ragdoll;
  for (HumanBone role : kAllHumanBones) {
    Transform* bone = skeleton.Bone(role);
    if (!bone) continue;
    GameObject& o = bone->gameObject();
    auto* body = o.GetComponent<physics::Rigidbody>();
    // The body decides whether a bone counts as a part; its collider and joint may be missing.
    if (!body) continue;
    ragdoll.parts_.push_back({role, body, o.GetComponent<physics::Collider>(), o.GetComponent<CharacterJoint>()});
  }
  // Goes by the spine's actual parent object rather than the Hips role, so in an authored
  // hierarchy this can be a body that is not among the parts.
  if (Transform* spine = skeleton.Bone(HumanBone::Spine); spine && spine->Parent())
    ragdoll.spineParent_ = Ref<physics::Rigidbody>(spine->Parent()->gameObject().GetComponent<physics::Rigidbody>());
  return ragdoll;
}

Ragdoll BuildRagdoll(HumanoidSkeleton& skeleton, const RagdollSettings& requested) {
  // A Rigidbody on a single bone is enough to count as a ragdoll; nothing is added then and the
  // requested settings go unused.
  for (HumanBone role : kAllHumanBones)
    if (Transform* bone = skeleton.Bone(role); bone && bone->gameObject().GetComponent<physics::Rigidbody>()) {
      log::Warn("anim", "\"" + skeleton.gameObject().name + "\" already has a ragdoll; keeping it");
      return FindRagdoll(skeleton);
    }
  const RagdollSettings settings = Checked(requested);

  // Dividing by the shares present keeps the total mass whatever bones are missing. Without both
  // arms they sum to 0.88, so at 20 kg the hips weigh 20 * 0.16 / 0.88 = 3.64 kg instead of 3.2.
  float shares = 0.0f;
  for (HumanBone role : kAllHumanBones)
    if (skeleton.Bone(role)) shares += Recipe(role).massShare;
  if (shares <= 0.0f) {
    log::Warn("anim", "\"" + skeleton.gameObject().name + "\" has no bones to make a ragdoll of");
    return {};
  }

  // Bodies first, parents before children, so each collider below joins its own bone's body at once;
  // joints last, once every body has its final centre of mass.
  for (HumanBone role : kAllHumanBones) {
    Transform* bone = skeleton.Bone(role);
    if (!bone) continue;
    if (settings.layer >= 0) bone->gameObject().layer = settings.layer;
    auto body = std::make_unique<physics::Rigidbody>(settings.totalMass * Recipe(role).massShare / shares);
    body->SetDrag(settings.drag);
    body->SetAngularDrag(settings.angularDrag);
    body->SetSleepThreshold(settings.sleepEnergy, settings.sleepSeconds);
    bone->gameObject().AddComponent(std::move(body));
  }
  for (HumanBone role : kAllHumanBones)
    if (Transform* bone = skeleton.Bone(role)) bone->gameObject().AddComponent(MakeCollider(skeleton, role));
  for (HumanBone role : kAllHumanBones) {
    Transform* bone = skeleton.Bone(role);
    if (!bone) continue;
    physics::Rigidbody* above = BodyAbove(*bone, skeleton);
    // Nothing to hang from: this part stays free and becomes a root of the ragdoll.
    if (!above) continue;
    const PartRecipe recipe = Recipe(role);
    auto joint = std::make_unique<CharacterJoint>();
    const glm::vec3 axis = skeleton.Shape(role).axis;
    // Twist runs along the bone's own length; a zero or NaN axis falls back to up.
    joint->twistAxis = glm::length(axis) > 1e-6f ? axis : glm::vec3(0, 1, 0);
    joint->swingAxis = recipe.swingAxis;
    joint->limits = recipe.limits;
    // The joint is fully set up before it is added to the bone's object.
    joint->SetConnectedBody(above);
    bone->gameObject().AddComponent(std::move(joint));
  }
  return FindRagdoll(skeleton);
}

// Within each part the joint and collider go before the body they work with. References that
// already read empty are skipped, and clearing the record leaves a second call nothing to do.
// Layers that BuildRagdoll put on the bones stay as they are.
void RemoveRagdoll(Ragdoll& ragdoll) {
  for (RagdollPart& part : ragdoll.parts_) {
    if (CharacterJoint* j = part.joint.Get()) Destroy(*j);
    if (physics::Collider* c = part.collider.Get()) Destroy(*c);
    if (physics::Rigidbody* b = part.body.Get()) Destroy(*b);
  }
  ragdoll.parts_.clear();
  ragdoll.spineParent_.Reset();
}

}  // namespace engine::anim
