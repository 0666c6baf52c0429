// The built humanoid: bones by role, where they stand, and what bad sizes turn into.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "anim_fixture.h"
#include "engine/anim/humanoid_skeleton.h"

namespace {

using engine::anim::BoneShape;
using engine::anim::HumanBone;
using engine::anim::HumanoidProportions;
using engine::anim::HumanoidSkeleton;

// Builds humanoids under a new root object and checks the hierarchy, the bone positions and the
// log. Build makes its own root on each call, so a test that needs the same root twice, or bones
// placed by hand, creates the root itself. Positions are read in world space, so they include
// whatever was done to the root.
class HumanoidTest : public AnimTest {
 protected:
  HumanoidSkeleton& Build(const HumanoidProportions& p = {}) {
    return engine::anim::BuildHumanoid(scene, scene.CreateObject("body"), p);
  }
  // World position of the far end of a bone's segment.
  static glm::vec3 End(const HumanoidSkeleton& s, HumanBone b) {
    // Axis and length are in the bone's own space. TransformPoint carries the end point through
    // the bone and its parents into the world.
    return s.Bone(b)->TransformPoint(s.Shape(b).axis * s.Shape(b).length);
  }
};

TEST_F(HumanoidTest, EveryRoleIsANamedBoneUnderItsHumanParent) {
  HumanoidSkeleton& s = Build();
  for (HumanBone b : engine::anim::kAllHumanBones) {
    SCOPED_TRACE(std::string(engine::anim::HumanBoneName(b)));
    engine::Transform* bone = s.Bone(b);
    ASSERT_NE(bone, nullptr);
    EXPECT_EQ(bone->gameObject().name, engine::anim::HumanBoneName(b));
    HumanBone parent;
    // HumanParent returns false for a role with no human parent. The variable is not read then,
    // and the bone must hang directly from the root.
    if (engine::anim::HumanParent(b, parent))
      EXPECT_EQ(bone->Parent(), s.Bone(parent));
    else
      EXPECT_EQ(bone->Parent(), &s.transform());
    EXPECT_GT(s.Shape(b).length, 0.0f);
    EXPECT_GT(s.Shape(b).radius, 0.0f);
  }
  // Find walks the path by object name, so this ties the names to the hierarchy as well.
  EXPECT_EQ(s.transform().Find("Hips/Spine/Chest/Head"), s.Bone(HumanBone::Head));
}

TEST_F(HumanoidTest, StandsOnTheRootFacingForwardWithSidesTheRightWayRound) {
  const HumanoidProportions p;
  HumanoidSkeleton& s = Build(p);
  // The root is moved after the build, and the bones must follow. The soles are then expected at y
  // = 1, and x = 3 is the middle that divides left from right.
  s.transform().SetPosition({3, 1, -2});
  for (HumanBone foot : {HumanBone::LeftLowerLeg, HumanBone::RightLowerLeg}) EXPECT_NEAR(End(s, foot).y, 1.0f, 1e-4f);
  // The sizes stacked from the sole to the top of the head, so a gap or overlap between two
  // segments would break the sum.
  const float height =
      p.upperLegLength + p.lowerLegLength + p.pelvisLength + p.spineLength + p.chestLength + p.headHeight;
  EXPECT_NEAR(End(s, HumanBone::Head).y, 1.0f + height, 1e-4f);
  EXPECT_LT(s.Bone(HumanBone::LeftUpperArm)->Position().x, 3.0f);
  EXPECT_GT(s.Bone(HumanBone::RightUpperArm)->Position().x, 3.0f);
  EXPECT_LT(s.Bone(HumanBone::LeftUpperLeg)->Position().x, 3.0f);
  EXPECT_GT(s.Bone(HumanBone::RightUpperLeg)->Position().x, 3.0f);
  // Each limb bone ends where its child begins.
  EXPECT_NEAR(glm::distance(End(s, HumanBone::LeftUpperArm), s.Bone(HumanBone::LeftLowerArm)->Position()), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::distance(End(s, HumanBone::RightUpperLeg), s.Bone(HumanBone::RightLowerLeg)->Position()), 0.0f,
              1e-4f);
}

TEST_F(HumanoidTest, BadSizesFallBackToDefaultsWithOneLogLine) {
  struct Case {
    const char* label;
    float value;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<Case> cases = {{"zero", 0.0f}, {"negative", -0.3f}, {"NaN", nan}, {"infinite", inf}};
  const HumanoidProportions defaults;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    HumanoidProportions p;
    p.upperLegLength = c.value;
    p.limbRadius = c.value;
    p.headHeight = 0.3f;  // a good size next to the bad ones is kept
    // All cases build in the same scene and add to the same log, so lines are counted from here.
    // Two sizes are bad in each case, yet only one line is expected.
    const auto before = engine::log::Entries().size();
    HumanoidSkeleton& s = Build(p);
    EXPECT_EQ(engine::log::Entries().size(), before + 1);
    EXPECT_FLOAT_EQ(s.Shape(HumanBone::LeftUpperLeg).length, defaults.upperLegLength);
    EXPECT_FLOAT_EQ(s.Shape(HumanBone::RightLowerArm).radius, defaults.limbRadius);
    EXPECT_FLOAT_EQ(s.Shape(HumanBone::Head).length, 0.3f);
    for (HumanBone b : engine::anim::kAllHumanBones) {
      // Bones hang from one another, so one bad size left in place could spread to the positions
      // of those below it.
      const glm::vec3 at = s.Bone(b)->Position();
      EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
    }
  }
}

TEST_F(HumanoidTest, SecondBuildOnTheSameRootKeepsTheFirstSkeleton) {
  engine::GameObject& root = scene.CreateObject("body");
  HumanoidSkeleton& first = engine::anim::BuildHumanoid(scene, root);
  const auto objects = scene.ObjectCount();
  const auto before = engine::log::Entries().size();
  // The same root again: the first skeleton comes back, no objects are added, and the repeat costs
  // one log line.
  HumanoidSkeleton& second = engine::anim::BuildHumanoid(scene, root);
  EXPECT_EQ(&first, &second);
  EXPECT_EQ(scene.ObjectCount(), objects);
  EXPECT_EQ(engine::log::Entries().size(), before + 1);
}

TEST_F(HumanoidTest, AuthoredBonesAndRestPose) {
  engine::GameObject& root = scene.CreateObject("authored");
  engine::GameObject& pelvis = scene.CreateObject("pelvis", &root.transform());
  // This has to come before SetBone, because the pose the bone has at that call is the one
  // ResetToRest brings back.
  pelvis.transform().SetLocalPosition({0, 1, 0});
  auto& s = root.AddComponent<HumanoidSkeleton>();
  s.SetBone(HumanBone::Hips, pelvis.transform(), BoneShape{0.2f, 0.15f, {0, 1, 0}});
  EXPECT_EQ(s.Bone(HumanBone::Hips), &pelvis.transform());
  EXPECT_EQ(s.Bone(HumanBone::Head), nullptr) << "roles never set read as missing";
  // Moves and turns the bone away from its rest pose, so the reset has both a position and a
  // rotation to undo.
  pelvis.transform().SetLocalPosition({0, 2, 0});
  pelvis.transform().SetLocalEulerAngles({0, 90, 0});
  s.ResetToRest();
  EXPECT_EQ(pelvis.transform().LocalPosition(), glm::vec3(0, 1, 0));
  // Rotations are compared by the angle between them, since a quaternion and its negative are the
  // same rotation.
  EXPECT_LT(AngleDegrees(pelvis.transform().LocalRotation(), glm::quat(1, 0, 0, 0)), 1e-3f);
  engine::Destroy(pelvis);
  scene.FlushDestroyed();
  EXPECT_EQ(s.Bone(HumanBone::Hips), nullptr) << "a destroyed bone reads as missing";
  // No expectation follows: the test passes if a reset with its only bone gone simply returns.
  s.ResetToRest();
}

}  // namespace
