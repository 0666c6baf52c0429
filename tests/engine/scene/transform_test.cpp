/*
 * Checks transforms through small scenes: how world values derive from parents, what reparenting
 * keeps, how children are found and ordered, and how rotations convert. The fixture gives each
 * test an unattached parent and child, which the test then links as it needs. Many cases read a
 * world value, change something higher up and read again, because world matrices are cached and
 * the second read has to notice the change.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/scene/scene.h"

namespace {

// Compares each component on its own with an absolute tolerance, which suits the small coordinates
// used here.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
  EXPECT_TRUE(glm::all(glm::epsilonEqual(a, b, eps)))
      << "(" << a.x << "," << a.y << "," << a.z << ") vs (" << b.x << "," << b.y << "," << b.z << ")";
}

class TransformTest : public ::testing::Test {
 protected:
  engine::Scene scene{"t"};
  // The scene must be declared above these references, since members are initialized in order and
  // both objects are created in it.
  engine::GameObject& parent = scene.CreateObject("parent");
  engine::GameObject& child = scene.CreateObject("child");
};

TEST_F(TransformTest, ChildWorldValuesFollowTheParent) {
  parent.transform().SetPosition({10, 0, 0});
  parent.transform().SetEulerAngles({0, 90, 0});
  parent.transform().SetLocalScale(glm::vec3(2.0f));
  child.transform().SetParent(&parent.transform(), false);
  child.transform().SetLocalPosition({0, 0, 1});
  // +90 about Y turns forward (+Z) into +X; the parent's scale doubles the offset.
  ExpectNear(child.transform().Position(), {12, 0, 0});
  // Forward stays a unit vector although the parent's scale is 2.
  ExpectNear(child.transform().Forward(), {1, 0, 0});
  ExpectNear(child.transform().LossyScale(), glm::vec3(2.0f));

  // Rotation and scale are kept, so the child's offset is still (2, 0, 0) and is now added to (0,
  // 5, 0).
  parent.transform().SetPosition({0, 5, 0});
  SCOPED_TRACE("moving the parent moves the cached child");
  ExpectNear(child.transform().Position(), {2, 5, 0});
}

TEST_F(TransformTest, ReparentKeepingOrNotKeepingTheWorldPosition) {
  parent.transform().SetPosition({3, 0, 0});
  child.transform().SetPosition({1, 1, 1});
  // With true the world position is held and the local one is recomputed: (1, 1, 1) minus (3, 0,
  // 0) gives (-2, 1, 1).
  child.transform().SetParent(&parent.transform(), true);
  ExpectNear(child.transform().Position(), {1, 1, 1});
  ExpectNear(child.transform().LocalPosition(), {-2, 1, 1});

  child.transform().SetParent(nullptr, false);
  SCOPED_TRACE("local values stay, so the world position changes");
  ExpectNear(child.transform().Position(), {-2, 1, 1});
}

TEST_F(TransformTest, ChildLookupByIndexNameAndPath) {
  child.transform().SetParent(&parent.transform());
  engine::GameObject& grandChild = scene.CreateObject("tip", &child.transform());
  EXPECT_EQ(&parent.transform().GetChild(0), &child.transform());
  EXPECT_EQ(parent.transform().Find("child"), &child.transform());
  // A slash steps down one level, so the path is resolved from child to grandchild.
  EXPECT_EQ(parent.transform().Find("child/tip"), &grandChild.transform());
  EXPECT_EQ(parent.transform().Find("tip"), nullptr) << "a plain name is a direct child only";
  EXPECT_EQ(parent.transform().Find("child/nothing"), nullptr);
}

TEST_F(TransformTest, SiblingIndexReordersChildren) {
  engine::GameObject& second = scene.CreateObject("second", &parent.transform());
  child.transform().SetParent(&parent.transform());
  child.transform().SetSiblingIndex(0);
  EXPECT_EQ(&parent.transform().GetChild(0), &child.transform());
  EXPECT_EQ(second.transform().SiblingIndex(), 1u);
  // An index past the end is clamped to the last place, which is 1 with two children.
  child.transform().SetSiblingIndex(99);
  EXPECT_EQ(child.transform().SiblingIndex(), 1u);
}

TEST_F(TransformTest, LookAtPointsForwardAtTheTarget) {
  struct Case {
    glm::vec3 from, to;
  };
  // A quarter turn to the side, a target straight behind, and one that also needs pitch: (3, 4, 0)
  // normalizes to (0.6, 0.8, 0).
  for (const Case& c : {Case{{0, 0, 0}, {5, 0, 0}}, Case{{1, 2, 3}, {1, 2, -7}}, Case{{0, 0, 0}, {3, 4, 0}}}) {
    child.transform().SetPosition(c.from);
    child.transform().LookAt(c.to);
    ExpectNear(child.transform().Forward(), glm::normalize(c.to - c.from));
  }
}

TEST(EulerTest, RoundTripsThroughQuaternions) {
  for (const glm::vec3 e : {glm::vec3(10, 20, 30), glm::vec3(0, 270, 0), glm::vec3(350, 5, 180), glm::vec3(45, 0, 0)}) {
    const glm::quat q = engine::QuatFromEuler(e);
    const glm::quat back = engine::QuatFromEuler(engine::EulerFromQuat(q));
    // The rotations are compared rather than the angles, since several angle triples can describe
    // one rotation. The absolute value is needed because q and -q are the same rotation, with a
    // dot product of -1.
    EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-5f) << e.x << "," << e.y << "," << e.z;
  }
}

TEST_F(TransformTest, ActivationFollowsTheNewParent) {
  parent.SetActive(false);
  child.transform().SetParent(&parent.transform());
  EXPECT_FALSE(child.ActiveInHierarchy());
  // The child's own active flag was never changed, so leaving the inactive parent is enough to
  // make it active again.
  child.transform().SetParent(nullptr);
  EXPECT_TRUE(child.ActiveInHierarchy());
}

// World matrices are kept until something above changes: each case reads every matrix first, so a stale one
// would show.
TEST_F(TransformTest, CachedWorldMatricesFollowEveryChangeAbove) {
  engine::GameObject& tip = scene.CreateObject("tip");
  child.transform().SetParent(&parent.transform(), false);
  tip.transform().SetParent(&child.transform(), false);
  child.transform().SetLocalPosition({0, 1, 0});
  tip.transform().SetLocalPosition({0, 0, 1});
  // The fourth column of the matrix holds the translation, so this reads the cached matrix itself.
  const auto tipAt = [&] { return glm::vec3(tip.transform().LocalToWorld()[3]); };
  ExpectNear(tipAt(), {0, 1, 1});

  parent.transform().SetLocalPosition({5, 0, 0});
  ExpectNear(tipAt(), {5, 1, 1});

  // The middle one is read alone, then the top moves again: the tip must not keep the first move.
  ExpectNear(child.transform().Position(), {5, 1, 0});
  parent.transform().SetLocalScale(glm::vec3(2.0f));
  // Child and tip together give an offset of (0, 1, 1), which doubles to (0, 2, 2) before (5, 0,
  // 0) is added.
  ExpectNear(tipAt(), {5, 2, 2});
  parent.transform().SetLocalEulerAngles({0, 90, 0});
  // The quarter turn about Y takes the offset (0, 2, 2) to (2, 2, 0), and the parent's position
  // makes that (7, 2, 0).
  ExpectNear(tipAt(), {7, 2, 0});

  // Moved back under the scene root and then under another, already read parent.
  engine::GameObject& other = scene.CreateObject("other");
  other.transform().SetLocalPosition({0, 0, -10});
  ExpectNear(other.transform().Position(), {0, 0, -10});
  // Local values are kept, so the scale, turn and offset of the old parent all drop out and (0, 1,
  // 1) remains.
  child.transform().SetParent(nullptr, false);
  ExpectNear(tipAt(), {0, 1, 1});
  child.transform().SetParent(&other.transform(), false);
  // The tip was not touched itself; the new parent's -10 on Z must reach it through the child.
  ExpectNear(tipAt(), {0, 1, -9});
  other.transform().SetLocalPosition({0, 0, 0});
  ExpectNear(tipAt(), {0, 1, 1});
}

TEST_F(TransformTest, ACopyTakesTheMatrixOfWhereItIsPut) {
  engine::Scene templates("templates", -1, engine::Scene::Kind::Templates);
  engine::GameObject& original = templates.CreateObject("original");
  engine::GameObject& part = templates.CreateObject("part", &original.transform());
  part.transform().SetLocalPosition({1, 0, 0});
  // Reading the position here gives the original a computed matrix before it is copied. The copy
  // must not go on using it.
  ExpectNear(part.transform().Position(), {1, 0, 0});

  parent.transform().SetLocalPosition({0, 3, 0});
  ExpectNear(parent.transform().Position(), {0, 3, 0});
  engine::GameObject& copy = scene.Instantiate(original, &parent.transform());
  // The part's local (1, 0, 0) is placed under a parent at (0, 3, 0).
  ExpectNear(copy.transform().Find("part")->Position(), {1, 3, 0});
  parent.transform().SetLocalPosition({0, 0, 0});
  ExpectNear(copy.transform().Find("part")->Position(), {1, 0, 0});
}

}  // namespace
