// Forces, explosions, gravity and frozen axes.
#include "physics_fixture.h"

namespace physics_test {
namespace {

using ForceTest = PhysicsTest;

// Fifty steps of 0.02 s make one simulated second, so the expected speed is the size of gravity
// itself. Both results also need the body to have no linear drag unless a test asks for some.
TEST_F(ForceTest, EachCallIsOneStepOfFreeFall) {
  engine::GameObject& box = DynamicBox("Crate", glm::vec3(0.0f));
  scene.Awaken();
  EXPECT_EQ(World().Gravity(), glm::vec3(0.0f, -9.81f, 0.0f));
  Steps(50);
  // Bullet integrates velocity first: y = -g dt² n(n+1)/2 after n steps.
  EXPECT_NEAR(box.GetComponent<ph::Rigidbody>()->Velocity().y, -9.81f, 1e-3f);
  // The sum 50·51/2 is 1275 and dt² is 0.0004, which puts the box at about -5.003. The textbook
  // ½gt² would give -4.905, so the 1e-3 tolerance also catches a step that is split, skipped or
  // integrated in another order.
  EXPECT_NEAR(box.transform().Position().y, -9.81f * kStep * kStep * 50.0f * 51.0f / 2.0f, 1e-3f);
}

TEST_F(ForceTest, ExplosionThrowsANearBodyAwayAndUpAndLeavesAFarOneAlone) {
  // The floor must reach x = 40 on each side. The default width of 40 ends at x = 20, and the far
  // box at x = 25 would fall past it and spoil the check that it stays put.
  Ground(80.0f);
  engine::GameObject& near = DynamicBox("Near", {3.0f, 0.5f, 0.0f});
  engine::GameObject& middle = DynamicBox("Middle", {0.0f, 0.5f, -10.0f});
  engine::GameObject& far = DynamicBox("Far", {25.0f, 0.5f, 0.0f});
  scene.Awaken();
  // The boxes settle first, so the velocities read after the blast come from the blast alone and
  // farBefore is a resting position.
  Seconds(0.5f);
  const glm::vec3 farBefore = far.transform().Position();

  // The radius is 20 and the distances from the centre are 3, 10 and 25, which gives one strong
  // push, one at half strength and one body out of range. The last argument tilts the push upwards
  // without changing the distance used for the fall-off.
  for (engine::GameObject* o : {&near, &middle, &far})
    o->GetComponent<ph::Rigidbody>()->AddExplosionForce(50.0f, {0.0f, 0.5f, 0.0f}, 20.0f, 2.0f);
  // Read before any step runs: an explosion changes the velocity at once, so gravity and friction
  // have no part in the numbers below.
  const glm::vec3 v = near.GetComponent<ph::Rigidbody>()->Velocity();
  EXPECT_GT(v.x, 0.0f) << "away from the centre";
  EXPECT_GT(v.y, 0.0f) << "and upwards";
  EXPECT_NEAR(v.z, 0.0f, 1e-4f);
  // strength × (1 − 3/20) along (3, 2, 0) normalised, on a 1 kg body.
  EXPECT_NEAR(glm::length(v), 50.0f * 0.85f, 0.05f);
  // The upward argument of 2 against a sideways offset of 3 sets the slope of the throw.
  EXPECT_NEAR(v.y / v.x, 2.0f / 3.0f, 1e-3f);
  const glm::vec3 vm = middle.GetComponent<ph::Rigidbody>()->Velocity();
  EXPECT_LT(vm.z, 0.0f);
  // The distance is 10 of 20, so the factor is 1 - 10/20 = 0.5 and the speed 25. The upward tilt
  // turns the push but does not add to its length.
  EXPECT_NEAR(glm::length(vm), 50.0f * 0.5f, 0.05f) << "half the strength halfway to the edge";

  Seconds(0.5f);
  EXPECT_GT(near.transform().Position().y, 2.0f);
  EXPECT_GT(near.transform().Position().x, 5.0f);
  EXPECT_LT(glm::length(far.GetComponent<ph::Rigidbody>()->Velocity()), 1e-3f) << "outside the radius: nothing";
  EXPECT_NEAR(glm::length(far.transform().Position() - farBefore), 0.0f, 1e-3f);
}

// One row per force mode. The unit of push depends on the mode, which is why the rows use 4 for
// the instant modes and 100 for those that act over a step.
struct ModeCase {
  const char* name;
  ph::ForceMode mode;
  glm::vec3 push;
  float speedAfterOneStep;  // of a 2 kg body
};

class ForceModeTest : public PhysicsTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ForceModeTest, ChangesVelocityByMode) {
  const ModeCase& c = GetParam();
  // Two kilograms rather than one, so that modes which divide by mass give other results than
  // modes which ignore it. At 1 kg, Impulse and VelocityChange could not be told apart.
  engine::GameObject& box = DynamicBox("Crate", glm::vec3(0.0f), 2.0f);
  auto* body = box.GetComponent<ph::Rigidbody>();
  body->SetUseGravity(false);
  scene.Awaken();
  body->AddForce(c.push, c.mode);
  // Force and Acceleration need a step to turn into speed. Impulse gives 4/2 = 2, VelocityChange
  // 4, Force 100·0.02/2 = 1 and Acceleration 100·0.02 = 2.
  Steps(1);
  EXPECT_NEAR(body->Velocity().x, c.speedAfterOneStep, 1e-3f);
  // A force that stayed on the body would keep adding speed: the Force row would read 6 after
  // these five extra steps instead of 1.
  Steps(5);
  EXPECT_NEAR(body->Velocity().x, c.speedAfterOneStep, 1e-3f) << "a push lasts one step at most";
  EXPECT_NEAR(body->Velocity().y, 0.0f, 1e-6f);
}

// The name of each row becomes the suffix of its test name, so it must be unique and made of
// characters GoogleTest accepts there, without spaces.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         ::testing::Values(ModeCase{"Impulse", ph::ForceMode::Impulse, {4, 0, 0}, 2.0f},
                                           ModeCase{"VelocityChange", ph::ForceMode::VelocityChange, {4, 0, 0}, 4.0f},
                                           ModeCase{"Force", ph::ForceMode::Force, {100, 0, 0}, 1.0f},
                                           ModeCase{"Acceleration", ph::ForceMode::Acceleration, {100, 0, 0}, 2.0f}),
                         [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

TEST_F(ForceTest, KinematicAndInactiveBodiesIgnorePushes) {
  engine::GameObject& post = DynamicBox("Post", glm::vec3(0.0f));
  auto* kinematic = post.GetComponent<ph::Rigidbody>();
  kinematic->SetKinematic(true);
  engine::GameObject& stored = DynamicBox("Stored", {5.0f, 0.0f, 0.0f});
  // Switched off before the scene awakens, so this body has not yet taken part in the simulation
  // when it is pushed.
  stored.SetActive(false);
  scene.Awaken();
  kinematic->AddForce({10, 0, 0}, ph::ForceMode::Impulse);
  kinematic->AddExplosionForce(100.0f, {-1, 0, 0}, 10.0f, 0.0f);
  stored.GetComponent<ph::Rigidbody>()->AddForce({10, 0, 0}, ph::ForceMode::Impulse);
  Steps(10);
  EXPECT_EQ(post.transform().Position(), glm::vec3(0.0f));
  // A push given while the object was inactive has to be dropped, not kept for later. If it were
  // stored, the 1 kg box would start at 10 m/s here. Only x is checked, because gravity already
  // acts on y in this step.
  stored.SetActive(true);
  Steps(1);
  EXPECT_NEAR(stored.GetComponent<ph::Rigidbody>()->Velocity().x, 0.0f, 1e-6f);
}

TEST_F(ForceTest, GravityCanBeSwitchedOffPerBodyAndTurnedForTheWorld) {
  engine::GameObject& balloon = DynamicBox("Balloon", glm::vec3(0.0f));
  balloon.GetComponent<ph::Rigidbody>()->SetUseGravity(false);
  engine::GameObject& stone = DynamicBox("Stone", {5.0f, 0.0f, 0.0f});
  scene.Awaken();
  Seconds(0.5f);
  EXPECT_EQ(balloon.transform().Position(), glm::vec3(0.0f));
  // 25 steps of free fall give -9.81·0.0004·325, about -1.28.
  EXPECT_LT(stone.transform().Position().y, -1.0f);

  // Turning gravity must reach a body that is already falling, and must not undo the balloon's own
  // opt-out. The stone keeps its downward speed, so the check compares z alone.
  World().SetGravity({0.0f, 0.0f, 9.81f});
  const glm::vec3 before = stone.transform().Position();
  Seconds(0.5f);
  EXPECT_GT(stone.transform().Position().z, before.z + 0.5f);
  EXPECT_EQ(balloon.transform().Position(), glm::vec3(0.0f));
  // The balloon has to pick up the gravity the world has now, along +z, not the one in force when
  // it was switched off.
  balloon.GetComponent<ph::Rigidbody>()->SetUseGravity(true);
  Seconds(0.5f);
  EXPECT_GT(balloon.transform().Position().z, 0.5f);
}

TEST_F(ForceTest, FrozenAxesDoNotMove) {
  engine::GameObject& rail = DynamicBox("Rail", glm::vec3(0.0f));
  auto* body = rail.GetComponent<ph::Rigidbody>();
  body->SetConstraints(ph::kFreezePositionY | ph::kFreezePositionZ);
  scene.Awaken();
  // The push has a part along each axis, so y and z staying at zero shows that the constraints
  // remove both this velocity and gravity. Along x, 1 m/s for one second gives 1 m.
  body->AddForce({1, 1, 1}, ph::ForceMode::VelocityChange);
  Seconds(1.0f);
  const glm::vec3 p = rail.transform().Position();
  EXPECT_NEAR(p.x, 1.0f, 0.03f);
  EXPECT_NEAR(p.y, 0.0f, 1e-5f) << "gravity cannot pull a body frozen in y";
  EXPECT_NEAR(p.z, 0.0f, 1e-5f);
}

}  // namespace
}  // namespace physics_test
