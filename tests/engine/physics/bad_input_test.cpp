// Bad values are refused with one log line; the component keeps its last good
// value (or stays inert) and the world keeps stepping.
#include <functional>
#include <limits>

#include "engine/physics/queries.h"
#include "physics_fixture.h"

namespace physics_test {
namespace {

// Builds a small working physics scene, breaks one thing in it through a setter, a transform, the
// world or a query, and checks that exactly one log line results. The parameterised test runs the
// same course for each BadCase: build, settle, act, step on, then check that the old value is
// still there. A box falling far from the rest shows that the world was not stopped. Two further
// tests cover bad values passed to constructors and a body that enters the world with a bad pose.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A scene with one of everything to break, and a falling witness.
struct Stage {
  // These pointers are borrowed from the scene and are filled in by the test before a case runs.
  engine::GameObject* dynamicBox;
  engine::GameObject* staticBall;
  engine::GameObject* capsuleObject;
  engine::GameObject* hullObject;
};

struct BadCase {
  // Also becomes the test's name suffix, so it must consist of letters, digits and underscores and
  // be unique in the suite.
  const char* name;
  std::function<void(Stage&, ph::World&)> act;
  std::function<void(Stage&)> check;  // the last good value is kept
};

class BadInputTest : public PhysicsTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadInputTest, IsRefusedWithOneLineAndTheWorldKeepsStepping) {
  Ground();
  Stage stage{};
  // Starts at its resting height, so the position checks can expect it to stay at y = 0.5.
  stage.dynamicBox = &DynamicBox("Crate", {0.0f, 0.5f, 0.0f});
  stage.staticBall = &Object("Ball", {5.0f, 1.0f, 0.0f});
  stage.staticBall->AddComponent<ph::SphereCollider>(0.5f);
  stage.capsuleObject = &Object("Pillar", {-5.0f, 1.0f, 0.0f});
  stage.capsuleObject->AddComponent<ph::CapsuleCollider>(0.5f, 2.0f);
  stage.hullObject = &Object("Rock", {0.0f, 1.0f, 5.0f});
  // Four points that are not in one plane form a proper solid. The hull cases later expect to find
  // these four again.
  stage.hullObject->AddComponent<ph::MeshCollider>(std::vector<glm::vec3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  // High up and off to the side, so it is still falling during the steps that are measured.
  engine::GameObject& witness = DynamicBox("Witness", {20.0f, 10.0f, 20.0f});
  scene.Awaken();
  Steps(5);
  // Stops here if the setup itself logs something, since the count of one below would then prove
  // nothing.
  ASSERT_EQ(PhysicsLines(), 0);

  GetParam().act(stage, World());
  // Taken after the bad value was given, so the fall measured next happened entirely with it in
  // play.
  const float before = witness.transform().Position().y;
  Steps(20);
  EXPECT_EQ(PhysicsLines(), 1);
  EXPECT_LT(witness.transform().Position().y, before - 0.1f) << "the world keeps stepping";
  GetParam().check(stage);
}

// Dereferences without a check, so it suits only a stage whose box still has its body.
ph::Rigidbody& BodyOf(Stage& s) { return *s.dynamicBox->GetComponent<ph::Rigidbody>(); }

INSTANTIATE_TEST_SUITE_P(
    Cases, BadInputTest,
    ::testing::Values(
        BadCase{"ZeroBoxSize",
                [](Stage& s, ph::World&) {
                  // One zero side is enough to make the size unusable.
                  s.dynamicBox->GetComponent<ph::BoxCollider>()->SetSize({0, 1, 1});
                },
                [](Stage& s) {
                  EXPECT_EQ(s.dynamicBox->GetComponent<ph::BoxCollider>()->Size(), glm::vec3(1.0f));
                  // The box still rests on the ground, so the collider was not lost along with the
                  // refused size.
                  EXPECT_NEAR(s.dynamicBox->transform().Position().y, 0.5f, 0.02f);
                }},
        BadCase{
            "NegativeSphereRadius",
            [](Stage& s, ph::World&) { s.staticBall->GetComponent<ph::SphereCollider>()->SetRadius(-1.0f); },
            [](Stage& s) { EXPECT_NEAR(s.staticBall->GetComponent<ph::Collider>()->Bounds().Size().x, 1.0f, 1e-4f); }},
        BadCase{"NaNCapsuleHeight",
                [](Stage& s, ph::World&) { s.capsuleObject->GetComponent<ph::CapsuleCollider>()->SetHeight(kNaN); },
                [](Stage& s) { EXPECT_EQ(s.capsuleObject->GetComponent<ph::CapsuleCollider>()->Height(), 2.0f); }},
        BadCase{"CapsuleAxisOutOfRange",
                [](Stage& s, ph::World&) { s.capsuleObject->GetComponent<ph::CapsuleCollider>()->SetDirection(3); },
                [](Stage& s) { EXPECT_EQ(s.capsuleObject->GetComponent<ph::CapsuleCollider>()->Direction(), 1); }},
        BadCase{"HullWithANaNPoint",
                [](Stage& s, ph::World&) {
                  // One NaN point must refuse the whole list; the two good points are not taken on
                  // their own.
                  s.hullObject->GetComponent<ph::MeshCollider>()->SetPoints({{0, 0, 0}, {kNaN, 0, 0}, {0, 1, 0}});
                },
                [](Stage& s) { EXPECT_EQ(s.hullObject->GetComponent<ph::MeshCollider>()->Points().size(), 4u); }},
        BadCase{"FlatHull",
                [](Stage& s, ph::World&) {
                  // The points are finite but lie on one line, so they enclose no volume.
                  s.hullObject->GetComponent<ph::MeshCollider>()->SetPoints({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
                },
                [](Stage& s) { EXPECT_EQ(s.hullObject->GetComponent<ph::MeshCollider>()->Points().size(), 4u); }},
        BadCase{"InfiniteCentre",
                [](Stage& s, ph::World&) {
                  // Reached through the base Collider type, since the centre is not special to
                  // spheres.
                  s.staticBall->GetComponent<ph::Collider>()->SetCenter({0, kInf, 0});
                },
                [](Stage& s) { EXPECT_EQ(s.staticBall->GetComponent<ph::Collider>()->Center(), glm::vec3(0.0f)); }},
        BadCase{"NegativeMass", [](Stage& s, ph::World&) { BodyOf(s).SetMass(-2.0f); },
                [](Stage& s) { EXPECT_EQ(BodyOf(s).Mass(), 1.0f); }},
        BadCase{"ZeroMass", [](Stage& s, ph::World&) { BodyOf(s).SetMass(0.0f); },
                [](Stage& s) { EXPECT_EQ(BodyOf(s).Mass(), 1.0f); }},
        BadCase{"NaNVelocity",
                [](Stage& s, ph::World&) {
                  // The crate is at rest, so keeping its old velocity means a speed close to zero.
                  BodyOf(s).SetVelocity({kNaN, 0, 0});
                },
                [](Stage& s) { EXPECT_LT(glm::length(BodyOf(s).Velocity()), 0.1f); }},
        BadCase{"InfiniteForce",
                [](Stage& s, ph::World&) {
                  BodyOf(s).AddForce({0, kInf, 0}, ph::ForceMode::Impulse);
                },
                [](Stage& s) { EXPECT_NEAR(s.dynamicBox->transform().Position().y, 0.5f, 0.02f); }},
        BadCase{"ExplosionOfZeroRadius",
                [](Stage& s, ph::World&) { BodyOf(s).AddExplosionForce(100.0f, glm::vec3(0), 0.0f, 1.0f); },
                [](Stage& s) { EXPECT_NEAR(s.dynamicBox->transform().Position().y, 0.5f, 0.02f); }},
        BadCase{"NaNPositionOfADynamicBody",
                [](Stage& s, ph::World&) {
                  // The value goes in through the transform and not through a physics setter, so
                  // it is the physics side that has to notice it while stepping.
                  s.dynamicBox->transform().SetPosition({kNaN, 0, 0});
                },
                [](Stage& s) {
                  // The transform itself is read here, so the NaN must have been replaced by the
                  // body's last good position.
                  EXPECT_NEAR(s.dynamicBox->transform().Position().x, 0.0f, 0.01f);
                  EXPECT_NEAR(s.dynamicBox->transform().Position().y, 0.5f, 0.02f);
                }},
        BadCase{"NaNPositionOfAStaticCollider",
                [](Stage& s, ph::World&) {
                  s.staticBall->transform().SetPosition({0, kNaN, 0});
                },
                [](Stage& s) {
                  // Reads the collider's bounds and not the transform: what counts is that the
                  // shape stayed at x = 5 in the world.
                  EXPECT_NEAR(s.staticBall->GetComponent<ph::Collider>()->Bounds().Center().x, 5.0f, 1e-4f);
                }},
        BadCase{"NaNGravity",
                [](Stage&, ph::World& w) {
                  // Needs no check of its own, because the witness could not go on falling if the
                  // NaN had been taken over.
                  w.SetGravity({0, kNaN, 0});
                },
                [](Stage&) {}},
        BadCase{"StepOfZero", [](Stage&, ph::World& w) { w.Step(0.0f); }, [](Stage&) {}},
        BadCase{"OverlapOfNegativeRadius",
                [](Stage& s, ph::World&) { EXPECT_TRUE(ph::OverlapSphere(s.dynamicBox->scene(), {}, -1.0f).empty()); },
                [](Stage&) {}}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, BadValuesGivenAtConstructionFallBackToDefaults) {
  engine::GameObject& o = Object("Odd", {0.0f, 2.0f, 0.0f});
  auto& box = o.AddComponent<ph::BoxCollider>(glm::vec3(-1.0f));
  auto& body = o.AddComponent<ph::Rigidbody>(kNaN);
  // Both lines are already there before the scene awakens, so the constructor arguments are
  // checked at once.
  EXPECT_EQ(PhysicsLines(), 2);
  EXPECT_EQ(box.Size(), glm::vec3(1.0f));
  EXPECT_EQ(body.Mass(), 1.0f);
  scene.Awaken();
  Seconds(0.5f);
  // Starting from y = 2 with no ground below, the object must drop more than 1 unit in half a
  // second. This shows that the fallback values give a body that really moves.
  EXPECT_LT(o.transform().Position().y, 1.0f);
}

TEST_F(PhysicsTest, BodyThatJoinsWithABadPoseWaitsOutsideUntilItIsFixed) {
  Ground();
  // Only x is bad, yet the body as a whole has to stay out of the world.
  engine::GameObject& lost = DynamicBox("Lost", {kNaN, 3.0f, 0.0f});
  scene.Awaken();
  Seconds(0.5f);
  EXPECT_EQ(PhysicsLines(), 1);
  // The sphere covers y from 1 to 5, which leaves the ground out, so an empty result means the
  // body is not in the world.
  EXPECT_TRUE(ph::OverlapSphere(scene, {0.0f, 3.0f, 0.0f}, 2.0f).empty());
  // Setting the transform is all that is needed; the following steps must pick the body up without
  // another call.
  lost.transform().SetPosition({0.0f, 3.0f, 0.0f});
  Seconds(3.0f);
  EXPECT_NEAR(lost.transform().Position().y, 0.5f, 0.02f);
  // Still the single line from joining: neither the waiting nor the late entry logs anything more.
  EXPECT_EQ(PhysicsLines(), 1);
}

}  // namespace
}  // namespace physics_test
