// Transform tweens on real scene objects: moves in world and local space, rotations, turns, jumps.
#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/scene.h"
#include "engine/tween/transform_tweens.h"
#include "tween_fixture.h"

namespace {

namespace tw = engine::tween;

// Plays move, scale, rotate, look-at and jump tweens on a child object and compares the transform
// they leave behind. SetUp moves the parent by 10 along x and turns it 90 degrees about y, so the
// child's world and local values differ and a tween working in the wrong space misses its end. A
// test starts a tween, advances time with Run or Update, then reads the transform.
class TransformTweenTest : public TweenTest {
 protected:
  engine::Scene scene{"tweens"};
  engine::GameObject& parent = scene.CreateObject("parent");
  engine::GameObject& object = scene.CreateObject("object", &parent.transform());
  engine::Transform& t = object.transform();

  void SetUp() override {
    TweenTest::SetUp();
    parent.transform().SetLocalPosition({10.0f, 0.0f, 0.0f});
    parent.transform().SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
  }
};

float Angle(const glm::quat& a, const glm::quat& b) {
  // The dot product is the cosine of half the angle, so 0.7071 gives 2 * 45 = 90 degrees. Rounding
  // can push it just above 1, where acos returns NaN, hence the min.
  return glm::degrees(2.0f * std::acos(std::min(1.0f, std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))))));
}

TEST_F(TransformTweenTest, MovesAndScalesLandOnTheirEndValuesInTheirOwnSpace) {
  tw::MoveTo(t, {1.0f, 2.0f, 3.0f}, 1.0f);
  Run(60);
  EXPECT_NEAR(glm::distance(t.Position(), glm::vec3(1.0f, 2.0f, 3.0f)), 0.0f, 1e-4f);

  tw::LocalMoveTo(t, {0.0f, 1.0f, 0.0f}, 0.5f);
  Run(30);
  EXPECT_EQ(t.LocalPosition(), glm::vec3(0.0f, 1.0f, 0.0f));

  // The pop-in of the game: from nothing, overshooting on the way.
  float largest = 0.0f;
  tw::ScaleTo(t, glm::vec3(1.0f), 0.5f).From(glm::vec3(0.0f)).SetEase(tw::Ease::OutElastic);
  for (int i = 0; i < 30; ++i) {
    Run(1);
    largest = std::max(largest, t.LocalScale().x);
  }
  EXPECT_GT(largest, 1.01f);
  EXPECT_EQ(t.LocalScale(), glm::vec3(1.0f));
}

TEST_F(TransformTweenTest, RotationsTakeTheShortestWay) {
  t.SetLocalEulerAngles({0.0f, 10.0f, 0.0f});
  // Linear ease makes half the time half the turn: 10 - 20 / 2 = 0 degrees.
  tw::LocalRotateTo(t, glm::vec3(0.0f, 350.0f, 0.0f), 1.0f).SetEase(tw::Ease::Linear);
  Run(30);
  EXPECT_NEAR(Angle(t.LocalRotation(), engine::QuatFromEuler({0.0f, 0.0f, 0.0f})), 0.0f, 0.05f)
      << "halfway from 10 to 350 degrees the short way is 0, not 180";
  Run(30);
  EXPECT_NEAR(Angle(t.LocalRotation(), engine::QuatFromEuler({0.0f, 350.0f, 0.0f})), 0.0f, 0.05f);

  tw::RotateTo(t, glm::vec3(0.0f, 0.0f, 45.0f), 0.5f);
  Run(30);
  EXPECT_NEAR(Angle(t.Rotation(), engine::QuatFromEuler({0.0f, 0.0f, 45.0f})), 0.0f, 0.05f) << "world rotation";
}

TEST_F(TransformTweenTest, LookAtTurnsTheForwardTowardsThePoint) {
  // Three units along -x from the object, so the unit direction to it is (-1, 0, 0).
  const glm::vec3 point = t.Position() + glm::vec3(-3.0f, 0.0f, 0.0f);
  tw::LookAt(t, point, 0.5f);
  Run(30);
  EXPECT_NEAR(glm::distance(t.Forward(), glm::vec3(-1.0f, 0.0f, 0.0f)), 0.0f, 1e-4f);
}

TEST_F(TransformTweenTest, JumpHopsAboveTheStraightLineAndLandsOnTheEnd) {
  const glm::vec3 start = t.Position();
  const glm::vec3 end = start + glm::vec3(4.0f, 2.0f, -2.0f);
  tw::JumpTo(t, end, 1.5f, 2, 1.0f).SetEase(tw::Ease::Linear);
  float highest = 0.0f;
  int hops = 0;
  float lastLift = 0.0f;
  bool rising = false;
  for (int i = 1; i <= 240; ++i) {
    tw::Update(1.0f / 240.0f);
    // Linear ease lets the same fraction i / 240 give the point on the straight line.
    const glm::vec3 line = glm::mix(start, end, i / 240.0f);
    const glm::vec3 p = t.Position();
    EXPECT_NEAR(p.x, line.x, 1e-3f);
    EXPECT_NEAR(p.z, line.z, 1e-3f);
    // The end lies 2 higher than the start, so height is measured from the sloping line, not from
    // the start.
    const float lift = p.y - line.y;
    highest = std::max(highest, lift);
    // A hop counts at its first falling sample after a rise, so lifts of 1.4, 1.5, 1.4 add one.
    if (lift < lastLift && rising) ++hops;
    rising = lift > lastLift;
    lastLift = lift;
  }
  EXPECT_NEAR(highest, 1.5f, 0.01f);
  EXPECT_EQ(hops, 2);
  EXPECT_NEAR(glm::distance(t.Position(), end), 0.0f, 1e-4f);
}

TEST_F(TransformTweenTest, LocalJumpEndsExactlyOnTheLocalEnd) {
  tw::LocalJumpTo(t, {1.0f, 0.0f, 1.0f}, 2.0f, 3, 0.5f);
  Run(30);
  EXPECT_EQ(t.LocalPosition(), glm::vec3(1.0f, 0.0f, 1.0f));
}

TEST_F(TransformTweenTest, DestroyedObjectEndsItsTweensSilently) {
  bool completed = false;
  tw::Handle h = tw::LocalMoveTo(t, {5.0f, 0.0f, 0.0f}, 1.0f).OnComplete([&] { completed = true; });
  // Only 10 of 60 frames have run, so the tween is still under way when its object goes.
  Run(10);
  engine::Destroy(object);
  scene.FlushDestroyed();
  Run(60);  // would write into a destroyed transform
  EXPECT_FALSE(h.IsActive());
  EXPECT_FALSE(completed);
}

TEST_F(TransformTweenTest, KillByTransformStopsEveryTweenOfIt) {
  tw::LocalMoveTo(t, {5.0f, 0.0f, 0.0f}, 1.0f);
  tw::ScaleTo(t, glm::vec3(2.0f), 1.0f);
  tw::ScaleTo(parent.transform(), glm::vec3(2.0f), 1.0f);
  Run(1);
  // Tweens are found by the transform's address, so two of the three end and the parent's scale
  // tween stays.
  tw::Kill(&t);
  EXPECT_EQ(tw::ActiveCount(), 1u);
}

}  // namespace
