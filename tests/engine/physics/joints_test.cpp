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
  anchor.SetKinematic(true);
  engine::GameObject& lamp = DynamicBox("Lamp", {0.0f, 3.0f, 0.0f});
  scene.Awaken();

  auto* body = lamp.GetComponent<ph::Rigidbody>();
  ASSERT_NE(anchor.BulletBody(), nullptr);
  ASSERT_NE(body->BulletBody(), nullptr);
  World().AddJoint(std::make_unique<btPoint2PointConstraint>(*anchor.BulletBody(), *body->BulletBody(),
                                                             btVector3(0, -2, 0), btVector3(0, 0, 0)));
  Seconds(2.0f);
  EXPECT_NEAR(lamp.transform().Position().y, 3.0f, 0.05f);
  EXPECT_EQ(World().JointCount(), 1u);

  engine::Destroy(hook);
  scene.FlushDestroyed();
  EXPECT_EQ(World().JointCount(), 0u);
  Seconds(0.5f);
  EXPECT_LT(lamp.transform().Position().y, 2.0f);
}

}  // namespace
}  // namespace physics_test
