// Animators posing a humanoid skeleton: the clips move the bones, and only while the animator runs.
#include <array>
#include <cmath>
#include <vector>

#include "anim_fixture.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_set.h"
#include "engine/anim/controllers.h"
#include "engine/anim/humanoid_skeleton.h"

namespace {

using engine::anim::Animator;
using engine::anim::HumanBone;
using engine::anim::HumanoidSkeleton;

// Poses a humanoid through real clips and measures the bones' local rotations as angles, so the
// checks hold for what reaches the skeleton and not only for the state machine. SetUp puts a
// skeleton and an enemy animator on one scene object. The tests then set parameters, let the
// fixture's Run step time forward, and read rotations back through Local or Snapshot. Parameters
// must be set before Run, because they take effect in the next animation step.
class PosingTest : public AnimTest {
 protected:
  void SetUp() override {
    AnimTest::SetUp();
    engine::GameObject& root = scene.CreateObject("enemy");
    // The skeleton exists before the animator here; the opposite order has a test of its own.
    skeleton = &engine::anim::BuildHumanoid(scene, root);
    animator = &root.AddComponent<Animator>(engine::anim::EnemyController());
    Wake();
  }
  glm::quat Local(HumanBone b) const { return skeleton->Bone(b)->LocalRotation(); }
  std::array<glm::quat, engine::anim::kHumanBoneCount> Snapshot() const {
    std::array<glm::quat, engine::anim::kHumanBoneCount> out;
    for (HumanBone b : engine::anim::kAllHumanBones) out[engine::anim::Index(b)] = Local(b);
    return out;
  }

  // Both point at components that belong to the scene, so they are not freed here.
  HumanoidSkeleton* skeleton = nullptr;
  Animator* animator = nullptr;
};

TEST_F(PosingTest, WalkSwingsTheLegsInOppositePhaseAndRepeatsEachStride) {
  animator->SetBool("isWalking", true);
  Run(1.0f);  // past the cross-fade from idle
  ASSERT_TRUE(animator->IsInState("Walk"));
  std::vector<glm::quat> left, right;
  // Samples are taken after each step, so left[0] is one frame into the recording and right[30] is
  // thirty frames later, half of the 60-frame stride.
  for (int i = 0; i < 60; ++i) {
    Run(kFrame);
    left.push_back(Local(HumanBone::LeftUpperLeg));
    right.push_back(Local(HumanBone::RightUpperLeg));
  }
  // Comparing every pair finds the full arc without knowing which frame holds the extremes of the
  // swing.
  float widest = 0.0f;
  for (const glm::quat& a : left)
    for (const glm::quat& b : left) widest = std::max(widest, AngleDegrees(a, b));
  EXPECT_GT(widest, 40.0f) << "the leg swings through a real arc in one stride";
  // Half a stride later the legs have swapped places.
  EXPECT_LT(AngleDegrees(left[0], right[30]), 2.0f);
  // One stride later the leg is back where it was.
  Run(kFrame);
  // This is frame 61 of the recording, exactly 60 after left[0], so a looping clip must give the
  // same pose.
  EXPECT_LT(AngleDegrees(left[0], Local(HumanBone::LeftUpperLeg)), 1.0f);
  // The swing is about the hip's side-to-side axis: the leg goes forward and back, not sideways.
  for (const glm::quat& q : left) EXPECT_NEAR((q * glm::vec3(0, -1, 0)).x, 0.0f, 1e-4f);
}

TEST_F(PosingTest, TransitionCrossFadesFromThePoseItLeaves) {
  animator->SetBool("isWalking", true);
  Run(1.0f);
  // The leg may be anywhere in its swing here, and the fade has to start from this rotation.
  const glm::quat walking = Local(HumanBone::LeftUpperLeg);
  animator->SetBool("isWalking", false);
  Run(kFrame);
  ASSERT_TRUE(animator->IsBlending());
  const float step = AngleDegrees(walking, Local(HumanBone::LeftUpperLeg));
  EXPECT_LT(step, 10.0f) << "no snap to the idle pose";
  Run(1.0f);
  EXPECT_FALSE(animator->IsBlending());
  EXPECT_LT(AngleDegrees(Local(HumanBone::LeftUpperLeg), skeleton->Rest(HumanBone::LeftUpperLeg).rotation), 0.5f)
      << "idle leaves the legs at rest";
}

TEST_F(PosingTest, DisabledAnimatorLeavesTheBonesWhereTheyAre) {
  animator->SetBool("isWalking", true);
  Run(0.7f);
  animator->SetEnabled(false);
  // Taken after the switch-off, so any later difference was written by a disabled animator.
  const auto held = Snapshot();
  // Someone else (a ragdoll) moves a bone: the animator must not put it back.
  skeleton->Bone(HumanBone::Head)->SetLocalRotation(engine::QuatFromEuler({40, 0, 0}));
  Run(0.5f);
  for (HumanBone b : engine::anim::kAllHumanBones) {
    if (b == HumanBone::Head) continue;
    // Exact equality is right here: a bone nobody writes keeps its very same bits.
    EXPECT_EQ(Local(b), held[engine::anim::Index(b)]) << engine::anim::HumanBoneName(b);
  }
  EXPECT_LT(AngleDegrees(Local(HumanBone::Head), engine::QuatFromEuler({40, 0, 0})), 1e-3f);
  animator->SetEnabled(true);
  Run(0.25f);
  EXPECT_GT(AngleDegrees(Local(HumanBone::LeftUpperLeg), held[engine::anim::Index(HumanBone::LeftUpperLeg)]), 1.0f);
}

TEST_F(PosingTest, EveryReadyClipMovesTheBonesItIsAbout) {
  struct Case {
    const char* label;
    std::shared_ptr<const engine::anim::AnimatorController> controller;
    // Puts the animator into the clip under test; the idle case does nothing, because idle is
    // already playing.
    void (*start)(Animator&);
    HumanBone bone;
    float leastDegrees;
  };
  const std::vector<Case> cases = {
      {"flinch", engine::anim::EnemyController(), [](Animator& a) { a.SetTrigger("Damage"); }, HumanBone::Chest, 5.0f},
      {"recoil", engine::anim::HeroController(), [](Animator& a) { a.SetTrigger("Fire"); }, HumanBone::RightUpperArm,
       20.0f},
      {"reload", engine::anim::HeroController(), [](Animator& a) { a.Play("Reload"); }, HumanBone::LeftLowerArm, 20.0f},
      {"idle", engine::anim::HeroController(), [](Animator&) {}, HumanBone::Chest, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    animator->SetController(c.controller);
    // One skeleton serves all cases, so the pose left by the previous clip is cleared before the
    // new controller settles for 0.2 s.
    skeleton->ResetToRest();
    Run(0.2f);
    const glm::quat before = Local(c.bone);
    c.start(*animator);
    float widest = 0.0f;
    for (int i = 0; i < 60; ++i) {
      Run(kFrame);
      // The largest deviation is kept, since a short clip such as the flinch can be over and back
      // at its start before the 60 frames end.
      widest = std::max(widest, AngleDegrees(before, Local(c.bone)));
    }
    EXPECT_GT(widest, c.leastDegrees);
  }
}

TEST_F(PosingTest, AnimatorFindsBonesBuiltAfterIt) {
  engine::GameObject& late = scene.CreateObject("late");
  Animator& a = late.AddComponent<Animator>(engine::anim::EnemyController());
  a.SetBool("isWalking", true);
  Run(0.1f);
  // Running without a skeleton must be harmless, and the failed search must not be remembered: the
  // same query finds the bones once they are built.
  EXPECT_EQ(a.Skeleton(), nullptr);
  HumanoidSkeleton& s = engine::anim::BuildHumanoid(scene, late);
  EXPECT_EQ(a.Skeleton(), &s);
  Run(0.3f);
  EXPECT_GT(AngleDegrees(s.Bone(HumanBone::RightUpperLeg)->LocalRotation(), s.Rest(HumanBone::RightUpperLeg).rotation),
            1.0f);
}

TEST_F(PosingTest, CopyPosesItsOwnBones) {
  engine::GameObject& original = animator->gameObject();
  engine::GameObject& copy = scene.Instantiate(original);
  auto* copyAnimator = copy.GetComponent<Animator>();
  auto* copySkeleton = copy.GetComponent<HumanoidSkeleton>();
  ASSERT_NE(copyAnimator, nullptr);
  ASSERT_NE(copySkeleton, nullptr);
  for (HumanBone b : engine::anim::kAllHumanBones) {
    ASSERT_NE(copySkeleton->Bone(b), nullptr);
    // A copied skeleton that still pointed at the original's bones would pass the null check but
    // fail this one.
    EXPECT_TRUE(copySkeleton->Bone(b)->IsChildOf(copy.transform())) << engine::anim::HumanBoneName(b);
  }
  EXPECT_EQ(copyAnimator->Skeleton(), copySkeleton);
  const auto originalBefore = Snapshot();
  copyAnimator->SetBool("isWalking", true);
  Run(0.4f);
  EXPECT_GT(AngleDegrees(copySkeleton->Bone(HumanBone::LeftUpperLeg)->LocalRotation(),
                         copySkeleton->Rest(HumanBone::LeftUpperLeg).rotation),
            1.0f);
  // The original's animator is still running its idle, so a small tolerance replaces exact
  // equality.
  EXPECT_LT(AngleDegrees(Local(HumanBone::LeftUpperLeg), originalBefore[engine::anim::Index(HumanBone::LeftUpperLeg)]),
            0.5f)
      << "the original stays idle";
}

TEST_F(PosingTest, SceneWithoutAnimatorsIsLeftUntouched) {
  engine::Scene empty("empty");
  for (int i = 0; i < 100; ++i) empty.CreateObject("o");
  empty.Awaken();
  engine::anim::UpdateScene(empty, kFrame);
  // The update has to look for the module without creating it, so a scene of 100 plain objects
  // still has none afterwards.
  EXPECT_EQ(empty.FindModule<engine::anim::AnimatorSet>(), nullptr);
}

}  // namespace
