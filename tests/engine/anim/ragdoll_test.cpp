// The ragdoll on the physics world: one body per bone, it falls and lands, its parts stay joined
// within their limits, explosions throw it, and taking it apart never breaks the world.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "anim_fixture.h"
#include "engine/anim/animator.h"
#include "engine/anim/controllers.h"
#include "engine/anim/humanoid_skeleton.h"
#include "engine/anim/ragdoll.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_step.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_colliders.h"
#include "engine/physics/world.h"

namespace {

using engine::anim::HumanBone;
using engine::anim::HumanoidSkeleton;
using engine::anim::Ragdoll;
namespace physics = engine::physics;

// Builds a ragdoll from a humanoid skeleton standing above a ground box, steps the physics world
// at a fixed 0.02 s, and measures where the bones end up. Build must come first, since it turns
// bones into jointed bodies; Step then moves them, and the helpers compare bone transforms with
// the skeleton's rest pose to tell how far joints have opened or bent too far. The skeleton
// supplies the reference and the ragdoll the parts and limits, so both must belong to the same
// enemy.
constexpr float kStep = 0.02f;

class RagdollTest : public AnimTest {
 protected:
  void SetUp() override {
    AnimTest::SetUp();
    engine::GameObject& ground = scene.CreateObject("ground");
    // The box is one unit thick and centred at -0.5, which puts its top at y = 0; the height
    // checks below count from there.
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<physics::BoxCollider>(glm::vec3(60, 1, 60));
    root = &scene.CreateObject("enemy");
    root->transform().SetPosition({0, 0.5f, 0});
    // The turn takes the character off the world axes, so joint frames and angles only come out
    // right if they are worked out relative to the parent bone.
    root->transform().SetEulerAngles({0, 30, 0});
    skeleton = &engine::anim::BuildHumanoid(scene, *root);
    Wake();
  }
  Ragdoll Build(engine::anim::RagdollSettings settings = {}) {
    // A negative layer means none was chosen. Tests can therefore set just the mass and still get
    // bodies on the DeadBody layer.
    if (settings.layer < 0) settings.layer = physics::LayerIndex("DeadBody");
    return engine::anim::BuildRagdoll(*skeleton, settings);
  }
  void Step(float seconds) {
    // The small slack absorbs rounding in the summed time, so Step(0.3f) makes 15 steps and not a
    // 16th. Step(kStep) makes exactly one, and a duration between multiples is rounded up.
    for (float t = 0.0f; t < seconds - 1e-4f; t += kStep) physics::StepScene(scene, kStep);
  }
  engine::Transform& Bone(HumanBone b) const { return *skeleton->Bone(b); }
  // How far each joint has come apart, beyond where its bones met when the ragdoll was built.
  float WorstJointGap() const {
    // Starting at zero means bones closer together than at rest count as no gap.
    float worst = 0.0f;
    for (HumanBone b : engine::anim::kAllHumanBones) {
      HumanBone parent;
      if (!engine::anim::HumanParent(b, parent)) continue;
      const float rest = glm::length(skeleton->Rest(b).position);  // the joint's offset in its parent
      // Turning a bone about its joint does not change the distance between the two origins, so
      // any excess over the rest offset is separation. With an offset of 0.40 and a distance of
      // 0.43 the gap is 0.03.
      worst = std::max(worst, glm::distance(Bone(b).Position(), Bone(parent).Position()) - rest);
    }
    return worst;
  }
  // The largest amount, in degrees, by which a bone lies outside its joint's limits: the whole swing against
  // the cone, and the signed swing towards the swing axis against its off-centre range (a knee bent forwards).
  float WorstLimitOverrun() const {
    float worst = 0.0f;
    for (const auto& part : ragdoll.Parts()) {
      HumanBone parent;
      // The root bone has no parent and no joint, so it is skipped before the joint is
      // dereferenced.
      if (!engine::anim::HumanParent(part.role, parent)) continue;
      const auto& joint = *part.joint;
      const auto& limits = joint.limits;
      const glm::vec3 axis = glm::normalize(joint.twistAxis);
      // The bone's axis seen from its parent, in the bone's rest frame.
      const glm::quat relative =
          glm::inverse(Bone(parent).Rotation() * skeleton->Rest(part.role).rotation) * Bone(part.role).Rotation();
      const glm::vec3 now = relative * axis;
      // Rounding can lift the dot product of two unit vectors just above 1, where acos returns
      // NaN. std::max would then keep the old worst value and hide the result, hence the clamp.
      const float cone = glm::degrees(std::acos(glm::clamp(glm::dot(now, axis), -1.0f, 1.0f)));
      // The cone has to contain the whole off-centre range. With a centre of 60 and swings of 70
      // and 10, the bone may lean up to 60 + 70 = 130 degrees from its rest axis.
      worst = std::max(worst, cone - (std::fabs(limits.swingCenter) + std::max(limits.swing1, limits.swing2)));
      const float towards = glm::degrees(std::atan2(glm::dot(now, joint.swingAxis), glm::dot(now, axis)));
      // The signed range runs from centre minus swing1 to centre plus swing1. With 60 and 70 that
      // is -10 to 130, so a swing of -14 overruns by 4 degrees although the cone test would accept
      // it.
      worst = std::max(worst, (limits.swingCenter - limits.swing1) - towards);
      worst = std::max(worst, towards - (limits.swingCenter + limits.swing1));
    }
    return worst;
  }
  // Signed angle, in degrees, by which a limb bone is bent from its rest line towards `towards` (rest frame).
  float Bend(HumanBone role, const glm::vec3& towards) const {
    HumanBone parent;
    // The result is not checked, so the role must be a bone with a parent; the callers pass only
    // lower legs and lower arms.
    engine::anim::HumanParent(role, parent);
    const glm::vec3 axis = skeleton->Shape(role).axis;
    const glm::quat relative =
        glm::inverse(Bone(parent).Rotation() * skeleton->Rest(role).rotation) * Bone(role).Rotation();
    const glm::vec3 now = relative * axis;
    // Positive means bent towards the given direction and negative means bent the other way. A
    // shin folded straight back gives +90 for the direction {0, 0, -1}.
    return glm::degrees(std::atan2(glm::dot(now, towards), glm::dot(now, axis)));
  }
  // Needed beside the gap check, because std::max(worst, NaN) returns worst: a skeleton with NaN
  // positions would report no gap at all.
  bool AllFinite() const {
    for (HumanBone b : engine::anim::kAllHumanBones) {
      const glm::vec3 p = Bone(b).Position();
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    }
    return true;
  }

  engine::GameObject* root = nullptr;
  HumanoidSkeleton* skeleton = nullptr;
  // Empty until a test assigns the result of Build. WorstLimitOverrun loops over its parts, so
  // before that it reports zero.
  Ragdoll ragdoll;
};

TEST_F(RagdollTest, EveryBoneGetsABodyAColliderAndAJointToItsParent) {
  ragdoll = Build({.totalMass = 30.0f});
  ASSERT_EQ(ragdoll.Parts().size(), engine::anim::kHumanBoneCount);
  float mass = 0.0f;
  for (const auto& part : ragdoll.Parts()) {
    SCOPED_TRACE(std::string(engine::anim::HumanBoneName(part.role)));
    engine::GameObject& bone = Bone(part.role).gameObject();
    ASSERT_TRUE(part.body);
    ASSERT_TRUE(part.collider);
    EXPECT_EQ(&part.body->gameObject(), &bone);
    EXPECT_EQ(&part.collider->gameObject(), &bone);
    // A collider attached to another bone's body would add its shape to the wrong part, so each
    // must belong to the body on its own object.
    EXPECT_EQ(part.collider->AttachedRigidbody(), part.body.Get());
    EXPECT_NE(part.body->BulletBody(), nullptr) << "in the world";
    EXPECT_EQ(bone.layer, physics::LayerIndex("DeadBody"));
    mass += part.body->Mass();
    HumanBone parent;
    if (engine::anim::HumanParent(part.role, parent)) {
      ASSERT_TRUE(part.joint);
      EXPECT_TRUE(part.joint->IsConnected());
      // Joints follow the skeleton's hierarchy: each body hangs from the body of its parent bone.
      EXPECT_EQ(part.joint->ConnectedBody(), ragdoll.Body(parent));
    } else {
      EXPECT_FALSE(part.joint);
    }
    // The collider covers the bone's segment: its middle lies inside the collider's bounds.
    const auto& shape = skeleton->Shape(part.role);
    EXPECT_TRUE(part.collider->Bounds().Contains(Bone(part.role).TransformPoint(shape.axis * (0.5f * shape.length))));
  }
  // The requested total is shared out among the bones, so the parts must add up to it again.
  EXPECT_NEAR(mass, 30.0f, 1e-3f);
  // The bones form a tree with a single root, so there is one joint fewer than there are bones.
  EXPECT_EQ(scene.Module<physics::World>().JointCount(), engine::anim::kHumanBoneCount - 1);
  EXPECT_EQ(ragdoll.SpineParentBody(), ragdoll.Body(HumanBone::Hips));
  EXPECT_EQ(ragdoll.SpineParentBody()->gameObject().name, "Hips");
  EXPECT_EQ(LogCount(), 0u);
}

TEST_F(RagdollTest, FallsOntoTheGroundAndItsPartsStayJoined) {
  ragdoll = Build();
  const float hipsStart = Bone(HumanBone::Hips).Position().y;
  float worstGap = 0.0f;
  for (int i = 0; i < 150; ++i) {  // 3 s
    Step(kStep);
    // Measured after every step, because a joint that opens on impact and closes again would look
    // fine at the end.
    worstGap = std::max(worstGap, WorstJointGap());
  }
  ASSERT_TRUE(AllFinite());
  EXPECT_LT(Bone(HumanBone::Hips).Position().y, hipsStart - 0.5f) << "it collapsed";
  for (HumanBone b : engine::anim::kAllHumanBones) {
    SCOPED_TRACE(std::string(engine::anim::HumanBoneName(b)));
    EXPECT_GT(Bone(b).Position().y, -0.05f) << "nothing sinks through the ground";
    EXPECT_LT(Bone(b).Position().y, 0.6f) << "everything lies on it";
  }
  EXPECT_LT(worstGap, 0.05f) << "no joint came apart at any step";
  // A hard landing may press a joint past its limit for a moment; at rest every one is inside.
  EXPECT_LT(WorstLimitOverrun(), 3.0f);
  // Knees fold backwards and elbows forwards, never the other way.
  for (HumanBone knee : {HumanBone::LeftLowerLeg, HumanBone::RightLowerLeg})
    EXPECT_GT(Bend(knee, {0, 0, -1}), -8.0f) << engine::anim::HumanBoneName(knee);
  // The helper measures towards the fold direction, so a joint bent the wrong way comes out
  // negative; 8 degrees of that are tolerated.
  for (HumanBone elbow : {HumanBone::LeftLowerArm, HumanBone::RightLowerArm})
    EXPECT_GT(Bend(elbow, {0, 0, 1}), -8.0f) << engine::anim::HumanBoneName(elbow);
  EXPECT_LT(glm::length(ragdoll.SpineParentBody()->Velocity()), 0.3f) << "at rest after 3 s";
}

// A living character carries a kinematic body on its own object; the ragdoll must not hang from it.
TEST_F(RagdollTest, FallsFreeOfABodyOnTheCharacterObject) {
  auto& body = root->AddComponent<physics::Rigidbody>(60.0f);
  body.SetKinematic(true);
  ragdoll = Build();
  for (const auto& part : ragdoll.Parts())
    if (part.joint) {
      // A joint to this body would hold the ragdoll up, since a kinematic body does not give way
      // to forces. The fall below checks the same thing by its effect.
      EXPECT_NE(part.joint->ConnectedBody(), &body) << engine::anim::HumanBoneName(part.role);
    }
  const float hipsStart = Bone(HumanBone::Hips).Position().y;
  Step(3.0f);
  EXPECT_LT(Bone(HumanBone::Hips).Position().y, hipsStart - 0.5f) << "it collapsed";
}

TEST_F(RagdollTest, ExplosionOnTheSpineParentThrowsTheWholeRagdoll) {
  ragdoll = Build();
  Step(2.0f);
  physics::Rigidbody& hips = *ragdoll.SpineParentBody();
  const glm::vec3 hipsBefore = Bone(HumanBone::Hips).Position();
  const glm::vec3 headBefore = Bone(HumanBone::Head).Position();
  // The blast lies level with the hips on their +x side, so they must fly towards -x. The straight
  // line between the two has no upward part, which makes the rise a separate thing to check.
  const glm::vec3 blast = hipsBefore + glm::vec3(1.5f, 0, 0);
  hips.AddExplosionForce(150.0f, blast, 20.0f, 1.0f, physics::ForceMode::Impulse);
  Step(0.3f);
  const glm::vec3 hipsAfter = Bone(HumanBone::Hips).Position();
  EXPECT_GT(hipsAfter.y, hipsBefore.y + 0.5f) << "thrown up";
  EXPECT_LT(hipsAfter.x, hipsBefore.x - 0.8f) << "and away from the blast";
  // Only the hips receive the impulse, so the head can move this far only if the joints pull it
  // along.
  EXPECT_GT(glm::distance(Bone(HumanBone::Head).Position(), headBefore), 1.0f) << "the rest comes along";
  EXPECT_LT(WorstJointGap(), 0.1f);
}

// A body lying still falls asleep soon after it lands (its parts' energy rule); a blast must still throw all of it.
TEST_F(RagdollTest, LyingRagdollFallsAsleepAndABlastThrowsItWhole) {
  ragdoll = Build();
  // True only when every part sleeps; one body still awake keeps the wait going.
  const auto asleep = [&] {
    for (const auto& part : ragdoll.Parts())
      if (!part.body->IsSleeping()) return false;
    return true;
  };
  float seconds = 0.0f;
  // Stops at the first step that finds everything asleep, so the blast hits a ragdoll that has
  // just come to rest. The time limit keeps a restless one from looping forever.
  for (; seconds < 6.0f && !asleep(); seconds += kStep) Step(kStep);
  ASSERT_TRUE(asleep()) << "still awake 6 s after it fell";
  physics::Rigidbody& hips = *ragdoll.SpineParentBody();
  const glm::vec3 hipsBefore = Bone(HumanBone::Hips).Position();
  const glm::vec3 headBefore = Bone(HumanBone::Head).Position();
  hips.AddExplosionForce(150.0f, hipsBefore + glm::vec3(1.5f, 0, 0), 20.0f, 1.0f, physics::ForceMode::Impulse);
  Step(0.3f);
  EXPECT_GT(Bone(HumanBone::Hips).Position().y, hipsBefore.y + 0.5f) << "thrown up";
  EXPECT_GT(glm::distance(Bone(HumanBone::Head).Position(), headBefore), 1.0f) << "the rest wakes and comes along";
  EXPECT_LT(WorstJointGap(), 0.1f);
}

TEST_F(RagdollTest, FullStrengthBlastLeavesItWholeAndFinite) {
  ragdoll = Build();
  Step(0.5f);
  const glm::vec3 hips = Bone(HumanBone::Hips).Position();
  ragdoll.SpineParentBody()->AddExplosionForce(500.0f, hips + glm::vec3(0, 0, 1), 20.0f, 5.0f,
                                               physics::ForceMode::Impulse);
  Step(1.0f);
  // Finiteness comes first because the gap measure below cannot notice NaN.
  ASSERT_TRUE(AllFinite());
  EXPECT_GT(Bone(HumanBone::Hips).Position().y, hips.y + 5.0f);
  EXPECT_LT(WorstJointGap(), 0.15f);
}

TEST_F(RagdollTest, TakingItApartNeverBreaksTheWorld) {
  struct Case {
    const char* label;
    // The actions capture the fixture and not the objects, so they act on the enemy current when
    // they run, not on the one that existed when the table was built.
    std::function<void()> act;
    std::size_t jointsLeft;
  };
  // Each count starts from 11 joints. Destroying the chest's body also ends the joints of the
  // bones hung from it, four in all, which leaves 7. Deactivating the upper arm takes its own
  // joint and the one below it, which leaves 9.
  const std::vector<Case> cases = {
      {"remove the ragdoll", [this] { engine::anim::RemoveRagdoll(ragdoll); }, 0},
      {"destroy the whole object", [this] { engine::Destroy(*root); }, 0},
      {"destroy a lower leg", [this] { engine::Destroy(Bone(HumanBone::LeftLowerLeg).gameObject()); }, 10},
      {"destroy the chest's body", [this] { engine::Destroy(*ragdoll.Body(HumanBone::Chest)); }, 7},
      {"disable a joint", [this] { ragdoll.Parts()[1].joint->SetEnabled(false); }, 10},
      {"deactivate an arm", [this] { Bone(HumanBone::RightUpperArm).gameObject().SetActive(false); }, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A fresh enemy for each case, in the same world.
    for (const auto& o : scene.Objects())
      if (o->name == "enemy" && !o->IsPendingDestroy()) engine::Destroy(*o);
    // Destroy only marks objects, so the list stays intact while the loop walks it; the actual
    // removal happens here.
    scene.FlushDestroyed();
    root = &scene.CreateObject("enemy");
    root->transform().SetPosition({0, 0.5f, 0});
    // The old skeleton is gone after the flush, so the pointer and the ragdoll must both be
    // replaced before any helper is used.
    skeleton = &engine::anim::BuildHumanoid(scene, *root);
    ragdoll = Build();
    ASSERT_EQ(scene.Module<physics::World>().JointCount(), 11u);
    Step(0.3f);
    c.act();
    // The joint count is read after the flush, once pending destruction has been carried out.
    scene.FlushDestroyed();
    EXPECT_EQ(scene.Module<physics::World>().JointCount(), c.jointsLeft);
    Step(1.0f);
    for (const auto& part : ragdoll.Parts()) {
      // Parts can outlive what they refer to, so each handle is tested before use. A joint must
      // still be connected only if it and the bodies at both ends are alive and active.
      if (part.joint && part.joint->IsActiveAndEnabled() && part.body && part.body->IsActiveAndEnabled() &&
          part.joint->ConnectedBody() && part.joint->ConnectedBody()->IsActiveAndEnabled()) {
        EXPECT_TRUE(part.joint->IsConnected()) << engine::anim::HumanBoneName(part.role);
      }
    }
    engine::anim::RemoveRagdoll(ragdoll);
    engine::anim::RemoveRagdoll(ragdoll);  // twice is harmless
    scene.FlushDestroyed();
    EXPECT_EQ(scene.Module<physics::World>().JointCount(), 0u);
    Step(0.1f);
  }
  scene.Unload();  // with whatever is left in the world
}

TEST_F(RagdollTest, SecondBuildKeepsTheFirstAndBadSettingsFallBack) {
  const auto before = LogCount();
  ragdoll = Build({.totalMass = -4.0f});
  // A negative mass is refused with one log line, and the default total is used in its place.
  EXPECT_EQ(LogCount(), before + 1);
  float mass = 0.0f;
  for (physics::Rigidbody* b : ragdoll.Bodies()) mass += b->Mass();
  EXPECT_NEAR(mass, engine::anim::RagdollSettings{}.totalMass, 1e-3f);

  Ragdoll again = Build();
  EXPECT_EQ(LogCount(), before + 2);
  // A second build on the same skeleton logs once and hands back the existing bodies, so neither
  // bodies nor joints are doubled.
  EXPECT_EQ(again.Bodies(), ragdoll.Bodies());
  EXPECT_EQ(scene.Module<physics::World>().JointCount(), engine::anim::kHumanBoneCount - 1);
  EXPECT_EQ(engine::anim::FindRagdoll(*skeleton).SpineParentBody(), ragdoll.SpineParentBody());
}

TEST_F(RagdollTest, SkeletonWithoutRagdollHasNoSpineParentBody) {
  const Ragdoll none = engine::anim::FindRagdoll(*skeleton);
  EXPECT_TRUE(none.Empty());
  // Asking an empty ragdoll for its body gives null, so callers have to test the result.
  EXPECT_EQ(none.SpineParentBody(), nullptr);
}

TEST_F(RagdollTest, DisabledAnimatorLetsTheRagdollTakeOver) {
  auto& animator = root->AddComponent<engine::anim::Animator>(engine::anim::EnemyController());
  animator.SetBool("isWalking", true);
  AnimTest::Run(0.5f);
  // The animator is switched off before the bodies take over, since both write to the same bones.
  animator.SetEnabled(false);
  ragdoll = Build();
  for (int i = 0; i < 50; ++i) {
    Step(kStep);
    // Animation is updated after every physics step, so an animator that still wrote poses would
    // undo the fall each time.
    engine::anim::UpdateScene(scene, kStep);
  }
  EXPECT_LT(Bone(HumanBone::Hips).Position().y, 0.9f) << "the body fell; nothing held it up";
  EXPECT_LT(WorstJointGap(), 0.05f);
}

}  // namespace
