// Scene transforms and Bullet bodies stay in step both ways.
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <glm/gtc/constants.hpp>

#include "engine/physics/queries.h"
#include "physics_fixture.h"

namespace physics_test {
namespace {

using TransformSyncTest = PhysicsTest;

// Checks each axis by itself, so a failure names the component that is off; the tolerance is
// absolute, in world units.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(TransformSyncTest, KinematicBodyFollowsItsMovedParent) {
  engine::GameObject& rig = Object("Rig");
  engine::GameObject& agent = Object("Agent", glm::vec3(0.0f), &rig.transform());
  agent.transform().SetLocalPosition({1.0f, 1.0f, 0.0f});
  auto& capsule = agent.AddComponent<ph::CapsuleCollider>(0.5f, 2.0f);
  agent.AddComponent<ph::Rigidbody>().SetKinematic(true);
  scene.Awaken();
  // With the rig still where it was created, the local offset (1, 1, 0) is also the world
  // position, which gives the baseline before the parent moves.
  ExpectNear(capsule.Bounds().Center(), {1.0f, 1.0f, 0.0f}, 1e-4f);

  rig.transform().SetPosition({10.0f, 0.0f, 0.0f});
  rig.transform().SetEulerAngles({0.0f, 90.0f, 0.0f});  // local +X turns to world −Z
  Steps(1);
  // The 90 degree yaw turns the offset (1, 1, 0) into (0, 1, -1); added to the rig at (10, 0, 0)
  // that gives (10, 1, -1). Only the parent was touched, so the change has to reach the agent's
  // body through the hierarchy.
  ExpectNear(capsule.Bounds().Center(), {10.0f, 1.0f, -1.0f}, 1e-4f);
  EXPECT_EQ(ph::OverlapSphere(scene, {10.0f, 1.0f, -1.0f}, 0.1f).size(), 1u);
  // The second query looks at the old place: a collider that had only been copied or left behind
  // in the world would still be found there.
  EXPECT_TRUE(ph::OverlapSphere(scene, {1.0f, 1.0f, 0.0f}, 0.1f).empty());
  // A kinematic body never moves its object.
  ExpectNear(agent.transform().Position(), {10.0f, 1.0f, -1.0f}, 1e-4f);
}

TEST_F(TransformSyncTest, MovingKinematicBodyPushesADynamicOne) {
  Ground();
  engine::GameObject& pusher = Object("Pusher", {-3.0f, 1.0f, 0.0f});
  pusher.AddComponent<ph::CapsuleCollider>(0.5f, 2.0f);
  pusher.AddComponent<ph::Rigidbody>().SetKinematic(true);
  engine::GameObject& ball = Object("Ball", {0.0f, 0.5f, 0.0f});
  ball.AddComponent<ph::SphereCollider>(0.5f);
  ball.AddComponent<ph::Rigidbody>();
  scene.Awaken();
  Seconds(2.5f);  // long enough for the ball to fall asleep
  for (int i = 0; i < 100; ++i) {
    // The capsule advances 0.04 per step, from -3 to -3 + 0.04 * 99 = 0.96. With both radii 0.5 it
    // first touches the ball at about x -1, near i = 50, and has to wake it.
    pusher.transform().SetPosition({-3.0f + 0.04f * static_cast<float>(i), 1.0f, 0.0f});
    Steps(1);
  }
  // Resting against the capsule at 0.96 the ball's centre would be near 1.96, so 1.5 leaves room
  // for some overlap in the contact.
  EXPECT_GT(ball.transform().Position().x, 1.5f) << "the capsule (now at x 1) pushed the ball ahead of it";
}

// Scaling the object of a body whose colliders are all triggers (the hero, squashed at every pickup) only resizes the
// triggers: the body keeps its place in the broadphase instead of leaving the world and coming back every frame.
TEST_F(TransformSyncTest, ScalingABodyWithOnlyTriggersResizesTheTriggersAlone) {
  engine::GameObject& hero = Object("Hero", {0.0f, 1.0f, 0.0f});
  auto& reach = hero.AddComponent<ph::SphereCollider>(0.5f);
  reach.SetTrigger(true);
  auto& body = hero.AddComponent<ph::Rigidbody>();
  body.SetKinematic(true);
  scene.Awaken();
  Steps(1);
  // Fatal on failure, because the next line reads through the handle.
  ASSERT_NE(body.BulletBody()->getBroadphaseHandle(), nullptr);
  const int proxy = body.BulletBody()->getBroadphaseHandle()->m_uniqueId;  // a new one for every insertion
  for (int i = 1; i <= 5; ++i) {
    // Scale runs from 1.2 to 2.0 and x from 0.1 to 0.5, so every step changes the size and the
    // pose together.
    hero.transform().SetLocalScale(glm::vec3(1.0f + 0.2f * static_cast<float>(i)));
    hero.transform().SetPosition({0.1f * static_cast<float>(i), 1.0f, 0.0f});
    Steps(1);
    EXPECT_EQ(body.BulletBody()->getBroadphaseHandle()->m_uniqueId, proxy) << "not re-inserted at step " << i;
  }
  // A radius of 0.5 is a width of 1, doubled by the final scale of 2.
  EXPECT_NEAR(reach.Bounds().Size().x, 2.0f, 1e-3f) << "the trigger took the scale of 2";
  ExpectNear(body.WorldCenterOfMass(), {0.5f, 1.0f, 0.0f}, 1e-4f);
}

TEST_F(TransformSyncTest, StaticColliderFollowsItsObject) {
  engine::GameObject& wall = Object("Wall");
  auto& box = wall.AddComponent<ph::BoxCollider>();
  scene.Awaken();
  // Moved and scaled after the scene is awake, so the collider, which has no Rigidbody, must be
  // brought up to date by the step.
  wall.transform().SetPosition({0.0f, 0.0f, 7.0f});
  wall.transform().SetLocalScale({4.0f, 1.0f, 1.0f});
  Steps(1);
  // The box has side 1 before scaling: x reaches 4 * 0.5 = 2 to each side, y stays at 0.5, and z
  // spans 7 - 0.5 to 7 + 0.5.
  ExpectNear(box.Bounds().min, {-2.0f, -0.5f, 6.5f}, 1e-4f);
  ExpectNear(box.Bounds().max, {2.0f, 0.5f, 7.5f}, 1e-4f);
}

TEST_F(TransformSyncTest, DynamicBodyWritesItsWorldPoseUnderAParent) {
  Ground();
  engine::GameObject& holder = Object("Holder", {10.0f, 0.0f, 0.0f});
  holder.transform().SetEulerAngles({0.0f, 90.0f, 0.0f});
  holder.transform().SetLocalScale(glm::vec3(2.0f));
  engine::GameObject& box = Object("Crate", glm::vec3(0.0f), &holder.transform());
  // SetPosition takes world coordinates, so under a parent at (10, 0, 0) with scale 2 the crate
  // starts at local (0, 2, 0).
  box.transform().SetPosition({10.0f, 4.0f, 0.0f});
  box.AddComponent<ph::BoxCollider>();
  box.AddComponent<ph::Rigidbody>();
  scene.Awaken();
  Seconds(3.0f);
  ExpectNear(box.transform().Position(), {10.0f, 1.0f, 0.0f}, 0.03f);  // size 1 at scale 2
  // The resting height of 1 in the world is divided by the parent's scale of 2, giving 0.5;
  // writing the world value straight into the local position would give 1.
  ExpectNear(box.transform().LocalPosition(), {0.0f, 0.5f, 0.0f}, 0.02f);
  EXPECT_EQ(box.transform().Parent(), &holder.transform());
}

TEST_F(TransformSyncTest, MovingADynamicBodysObjectTeleportsTheBody) {
  Ground();
  engine::GameObject& box = DynamicBox("Crate", {0.0f, 0.5f, 0.0f});
  scene.Awaken();
  // Lets the crate settle first, so the move has to work on a body that has come to rest.
  Seconds(3.0f);
  box.transform().SetPosition({4.0f, 3.0f, 0.0f});
  Steps(1);
  EXPECT_NEAR(box.transform().Position().x, 4.0f, 1e-4f);
  // A single step of falling covers much less than 0.1, so the height must lie just under 3: below
  // 2.9 or still at 3 would both be wrong.
  EXPECT_GT(box.transform().Position().y, 2.9f);
  EXPECT_LT(box.transform().Position().y, 3.0f) << "and it falls from there";
  Seconds(2.0f);
  EXPECT_NEAR(box.transform().Position().y, 0.5f, 0.02f);
}

TEST_F(TransformSyncTest, CopiesOfATemplateJoinTheWorldOnTheirOwn) {
  engine::Scene templates("templates", -1, engine::Scene::Kind::Templates);
  engine::GameObject& crate = templates.CreateObject("Crate");
  crate.AddComponent<ph::BoxCollider>();
  crate.AddComponent<ph::Rigidbody>(3.0f);
  Ground();
  scene.Awaken();
  // Instantiated after Awaken, so each copy has to enter a world that is already running; its
  // position is set before the next step.
  engine::GameObject& a = scene.Instantiate(crate);
  a.transform().SetPosition({-2.0f, 2.0f, 0.0f});
  engine::GameObject& b = scene.Instantiate(crate);
  b.transform().SetPosition({2.0f, 4.0f, 0.0f});
  Seconds(3.0f);
  EXPECT_NEAR(a.transform().Position().y, 0.5f, 0.02f);
  EXPECT_NEAR(b.transform().Position().y, 0.5f, 0.02f);
  // The mass of 3 was given to the template's body, so it has to be carried over to the copy.
  EXPECT_EQ(b.GetComponent<ph::Rigidbody>()->Mass(), 3.0f);
  EXPECT_EQ(templates.FindModule<ph::World>(), nullptr) << "a template scene has no physics";
  EXPECT_FALSE(crate.GetComponent<ph::Collider>()->InWorld());
}

TEST_F(TransformSyncTest, BodyAddedToAnObjectWithCollidersTakesThemAndGivesThemBack) {
  Ground();
  engine::GameObject& pickup = Object("Pickup", {0.0f, 3.0f, 0.0f});
  auto& box = pickup.AddComponent<ph::BoxCollider>();
  scene.Awaken();
  Seconds(0.5f);
  EXPECT_EQ(box.AttachedRigidbody(), nullptr);
  // Compared exactly, since nothing may write to the transform while the object has no body.
  EXPECT_EQ(pickup.transform().Position().y, 3.0f) << "static until it has a body";

  auto& body = pickup.AddComponent<ph::Rigidbody>();
  // Checked before any step: adding the body claims the existing collider at once.
  EXPECT_EQ(box.AttachedRigidbody(), &body);
  Seconds(2.0f);
  EXPECT_NEAR(pickup.transform().Position().y, 0.5f, 0.02f);

  engine::Destroy(body);
  // The collider is looked at only after the flush, when the destroyed body is really gone.
  scene.FlushDestroyed();
  EXPECT_EQ(box.AttachedRigidbody(), nullptr);
  pickup.transform().SetPosition({0.0f, 5.0f, 0.0f});
  Seconds(0.5f);
  // A body left behind would have pulled the object down during this half second.
  EXPECT_EQ(pickup.transform().Position().y, 5.0f);
  // The collider outlives its body and must still be found in the world, at the place the object
  // was moved to.
  EXPECT_EQ(ph::OverlapSphere(scene, {0.0f, 5.0f, 0.0f}, 0.1f).size(), 1u);
}

}  // namespace
}  // namespace physics_test
