// Joints between bodies, as the ragdoll uses them: they hold, and they go with
// either of their bodies.
#include <BulletDynamics/ConstraintSolver/btPoint2PointConstraint.h>

#include "physics_fixture.h"

namespace physics_test {
namespace {

using JointTest = PhysicsTest;

TEST_F(JointTest, JoinedBodyHangsAndFallsOnceItsAnchorGoes) {
  engine::GameObject& hook = Object("Hook", {0.0f, 5.0f, 0.0f});
  hook.AddComponent<ph::SphereCollider>(0.2f);
  auto& anchor = hook.AddComponent<ph::Rigidbody>();
  // A kinematic body is not moved by gravity or by the joint, so the hook can carry the lamp.
  anchor.SetKinematic(true);
  engine::GameObject& lamp = DynamicBox("Lamp", {0.0f, 3.0f, 0.0f});
  scene.Awaken();

  auto* body = lamp.GetComponent<ph::Rigidbody>();
  // The Bullet bodies are fetched after Awaken and asserted, because the constraint below takes
  // references and a null pointer must not be dereferenced.
  ASSERT_NE(anchor.BulletBody(), nullptr);
  ASSERT_NE(body->BulletBody(), nullptr);
  // Each pivot is in its own body's space. Two metres below the hook at y = 5 is y = 3, the lamp's
  // centre, so the joint starts out satisfied and does not jerk the lamp.
  World().AddJoint(std::make_unique<btPoint2PointConstraint>(*anchor.BulletBody(), *body->BulletBody(),
                                                             btVector3(0, -2, 0), btVector3(0, 0, 0)));
  Seconds(2.0f);
  EXPECT_NEAR(lamp.transform().Position().y, 3.0f, 0.05f);
  EXPECT_EQ(World().JointCount(), 1u);

  engine::Destroy(hook);
  // Destruction takes effect at the flush. The joint refers to the hook's body, so it has to leave
  // the world together with it, although the lamp lives on.
  scene.FlushDestroyed();
  EXPECT_EQ(World().JointCount(), 0u);
  Seconds(0.5f);
  // Half a second of free fall from 3 ends near 1.73, so a lamp still held at 3 fails.
  EXPECT_LT(lamp.transform().Position().y, 2.0f);
}

TEST_F(JointTest, JoinedBodiesTouchOnlyWhenAskedOrOnceTheJointGoes) {
  for (const bool collideConnected : {false, true}) {
    SCOPED_TRACE(collideConnected ? "collide connected" : "kept apart");
    engine::GameObject& left = DynamicBox("Left", {0.0f, 10.0f, 0.0f});
    engine::GameObject& right = DynamicBox("Right", {0.6f, 10.0f, 0.0f});  // overlapping from the start
    auto& heard = left.AddComponent<ContactLog>();
    scene.Awaken();
    auto* a = left.GetComponent<ph::Rigidbody>();
    auto* b = right.GetComponent<ph::Rigidbody>();
    a->SetUseGravity(false);
    b->SetUseGravity(false);
    // The unique_ptr hands the joint to the world, and the raw pointer that comes back serves as
    // the handle for RemoveJoint. The pivots at +0.3 and -0.3 meet halfway between centres 0.6
    // apart, so the joint holds the overlap in place.
    btTypedConstraint* joint =
        World().AddJoint(std::make_unique<btPoint2PointConstraint>(*a->BulletBody(), *b->BulletBody(),
                                                                   btVector3(0.3f, 0, 0), btVector3(-0.3f, 0, 0)),
                         collideConnected);
    Steps(10);
    EXPECT_EQ(heard.Collisions(), collideConnected ? 1 : 0);
    // At rest inside their boxes' margins: nothing moves far enough for the broadphase to look again.
    World().RemoveJoint(joint);
    Steps(2);
    // Both rounds end at one: the colliding pair began its contact earlier and must not report it
    // again, while the pair kept apart begins it now.
    EXPECT_EQ(heard.Collisions(), 1) << "the bodies touch once the joint is gone";
    engine::Destroy(left);
    engine::Destroy(right);
    // Both rounds share one scene, so the first pair has to be gone before the second is built in
    // the same place.
    scene.FlushDestroyed();
  }
}

}  // namespace
}  // namespace physics_test
