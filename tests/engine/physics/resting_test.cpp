// Bodies falling onto the ground come to rest where their shapes say: size,
// centre offset and the object's scale all count.
#include <algorithm>
#include <functional>
#include <memory>

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

#include "physics_fixture.h"

namespace physics_test {
namespace {

using RestingTest = PhysicsTest;

TEST_F(RestingTest, FallingBoxComesToRestOnTheGround) {
  Ground();
  engine::GameObject& box = DynamicBox("Crate", {0.0f, 5.0f, 0.0f});
  scene.Awaken();
  auto* body = box.GetComponent<ph::Rigidbody>();

  Steps(10);
  EXPECT_LT(box.transform().Position().y, 5.0f) << "the box falls under gravity";
  // The drop of 4.5 m takes just under a second, and the rest of the time lets the box settle.
  Seconds(3.0f);
  EXPECT_NEAR(box.transform().Position().y, 0.5f, 0.02f);
  EXPECT_NEAR(box.transform().Position().x, 0.0f, 0.01f);
  EXPECT_LT(glm::length(body->Velocity()), 0.05f);
  // A quaternion and its negative are the same turn, so the sign of w is ignored. A value of 0.999
  // allows a tilt of about 5°.
  EXPECT_GT(std::fabs(box.transform().Rotation().w), 0.999f) << "a flat landing leaves the box upright";
}

TEST_F(RestingTest, BodyAtRestFallsAsleepAndWakesWhenAsked) {
  Ground();
  engine::GameObject& box = DynamicBox("Crate", {0.0f, 1.0f, 0.0f});
  scene.Awaken();
  auto* body = box.GetComponent<ph::Rigidbody>();
  EXPECT_FALSE(body->IsSleeping());
  // Covers the half-metre fall, about 0.3 s, and the quiet time a body must show before it may
  // sleep.
  Seconds(4.0f);
  EXPECT_TRUE(body->IsSleeping());
  body->WakeUp();
  // No step in between: WakeUp takes effect at once.
  EXPECT_FALSE(body->IsSleeping());
}

// A sleeping body leaves Bullet's list of moving bodies; whatever wakes it must bring it back, or it would hang
// where it fell asleep.
TEST_F(RestingTest, SleepingBodyWakesForEverythingThatReachesIt) {
  // One way of reaching a sleeper per row. The flags tell the shared loop where the other box
  // starts, whether it keeps walking and which result to expect.
  struct Case {
    const char* name;
    std::function<void(engine::GameObject& box, engine::GameObject& other)> reach;
    bool dropOther;  // the other object is a box falling onto the sleeping one
    bool kinematicOther;
  };
  const Case cases[] = {
      {"an impulse",
       [](engine::GameObject& box, engine::GameObject&) {
         box.GetComponent<ph::Rigidbody>()->AddForce({0, 5, 0}, ph::ForceMode::Impulse);
       },
       false, false},
      {"code moving its object",
       [](engine::GameObject& box, engine::GameObject&) {
         // No physics call is made here, so the body has to notice by itself that its transform
         // was written from outside.
         box.transform().SetPosition({0.0f, 3.0f, 0.0f});
       },
       false, false},
      {"a velocity set",
       [](engine::GameObject& box, engine::GameObject&) {
         box.GetComponent<ph::Rigidbody>()->SetVelocity({0, 4, 0});
       },
       false, false},
      {"a box falling onto it",
       [](engine::GameObject&, engine::GameObject& other) { other.GetComponent<ph::Rigidbody>()->SetKinematic(false); },
       true, false},
      {"a kinematic body walking into it",
       [](engine::GameObject&, engine::GameObject& other) {
         // Puts the walker's face at x = -0.7, 0.2 short of the sleeper's at -0.5. The loop then
         // moves it 0.04 a step, so the contact comes from a walk at 2 m/s and not from a jump
         // into the box.
         other.transform().SetPosition({-1.2f, 0.5f, 0.0f});
       },
       false, true},
  };
  Ground();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts at its resting height, so it has no fall to get over and can sleep within the three
    // seconds.
    engine::GameObject& box = DynamicBox("Crate", {0.0f, 0.5f, 0.0f});
    engine::GameObject& other = DynamicBox("Other", c.dropOther ? glm::vec3(0.0f, 3.0f, 0.0f) : glm::vec3(-5, 0.5f, 0));
    other.GetComponent<ph::Rigidbody>()->SetKinematic(true);  // held until the case lets it go
    scene.Awaken();
    auto* body = box.GetComponent<ph::Rigidbody>();
    Seconds(3.0f);
    ASSERT_TRUE(body->IsSleeping());
    // The count is zero although the other box is there too, so a kinematic body held still is
    // also out of the list.
    EXPECT_EQ(World().Bullet().getNonStaticRigidBodies().size(), 0) << "out of the per-step list";
    const glm::vec3 before = box.transform().Position();

    c.reach(box, other);
    // Noted at every step, because a single look at the end would miss a body that woke and went
    // back to sleep.
    bool woke = false;
    float farthest = 0.0f;
    for (int i = 0; i < 50; ++i) {
      if (c.kinematicOther) other.transform().SetPosition(other.transform().Position() + glm::vec3(0.04f, 0.0f, 0.0f));
      Steps(1);
      woke = woke || !body->IsSleeping();
      // The greatest distance is kept, not the last one. A box set off upwards at 4 m/s is back on
      // the ground after about 0.8 s, so at the end of the second it would seem not to have moved.
      farthest = std::max(farthest, glm::length(box.transform().Position() - before));
    }
    EXPECT_TRUE(woke);
    // A sleeper that is landed on may wake without moving, so this case checks the other box: its
    // centre rests at 1.5 on top of a 1 m box. Had the sleeper been left out of the collision, it
    // would have come down to 0.5.
    if (c.dropOther)
      EXPECT_NEAR(other.transform().Position().y, 1.5f, 0.05f) << "the falling box landed on it";
    else
      EXPECT_GT(farthest, 0.05f) << "it moved";
    engine::Destroy(box);
    engine::Destroy(other);
    // The cases share one scene and one ground, so the pair must be gone before the next pair
    // takes its place.
    scene.FlushDestroyed();
  }
}

// A stack at rest wakes as one: touching the bottom box wakes the top one in the same step.
TEST_F(RestingTest, TouchingSleepersWakeTogether) {
  Ground();
  engine::GameObject& bottom = DynamicBox("Bottom", {0.0f, 0.5f, 0.0f});
  engine::GameObject& top = DynamicBox("Top", {0.0f, 1.5f, 0.0f});
  scene.Awaken();
  Seconds(4.0f);
  auto* low = bottom.GetComponent<ph::Rigidbody>();
  auto* high = top.GetComponent<ph::Rigidbody>();
  ASSERT_TRUE(low->IsSleeping());
  ASSERT_TRUE(high->IsSleeping());
  // Only the bottom box is pushed. Bullet handles touching bodies as one island, and the top box
  // must not stay asleep on a support that slides away.
  low->AddForce({3.0f, 0.0f, 0.0f}, ph::ForceMode::Impulse);
  Steps(1);
  EXPECT_FALSE(high->IsSleeping()) << "the island woke whole";
  Seconds(4.0f);
  EXPECT_TRUE(low->IsSleeping() && high->IsSleeping()) << "and falls asleep again";
  EXPECT_EQ(World().Bullet().getNonStaticRigidBodies().size(), 0);
}

// Floating free (no gravity, no drag), so only the sleeping rule decides.
TEST_F(RestingTest, EnergyThresholdDecidesSleepByEnergyNotBySpeed) {
  // The default rule goes by speed, so 2 rad/s keeps a body awake and 0.5 m/s does not. Per
  // kilogram, the thin capsule's roll carries only about 0.003 J, under the limit of 0.005, while
  // the drift carries ½·0.5² = 0.125 J. The energy rule therefore turns both answers round.
  struct Case {
    const char* name;
    glm::vec3 velocity;
    glm::vec3 spin;  // radians/s about the capsule's own axis (local Y) and across it
    float energy;    // 0: the default rule
    bool asleep;     // after 3 s
  };
  const Case cases[] = {
      {"thin limb rolling about its axis, default rule", {}, {0, 2, 0}, 0.0f, false},
      {"thin limb rolling about its axis, energy rule", {}, {0, 2, 0}, 0.005f, true},
      {"slow drift, default rule", {0.5f, 0, 0}, {}, 0.0f, true},
      {"slow drift, energy rule", {0.5f, 0, 0}, {}, 0.005f, false},
      {"limb tumbling end over end, energy rule", {}, {2, 0, 0}, 0.005f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::GameObject& limb = Object("Limb", {0.0f, 10.0f, 0.0f});
    limb.AddComponent<ph::CapsuleCollider>(0.05f, 0.5f);
    auto& body = limb.AddComponent<ph::Rigidbody>();
    body.SetUseGravity(false);
    // Drag would slow the spin below either limit in time, and the body would then sleep for the
    // wrong reason.
    body.SetAngularDrag(0.0f);
    // Zero leaves the body on its default rule. The 0.5 s is how long the energy must stay low,
    // well within the three seconds simulated.
    if (c.energy > 0.0f) body.SetSleepThreshold(c.energy, 0.5f);
    scene.Awaken();
    // Set after Awaken, when the body is live, and before the first step, so it has its full
    // motion from the start.
    body.SetVelocity(c.velocity);
    body.SetAngularVelocity(c.spin);
    Seconds(3.0f);
    EXPECT_EQ(body.IsSleeping(), c.asleep);
    engine::Destroy(limb);
    scene.FlushDestroyed();
  }
  // The threshold used above is a valid one and must pass without a message.
  EXPECT_EQ(PhysicsLines(), 0);
}

TEST_F(RestingTest, BadSleepThresholdsAreRefused) {
  auto& body = Object("Crate").AddComponent<ph::Rigidbody>();
  // A good pair goes in first, so the checks at the end can tell old values that were kept from
  // defaults. The scene is not awakened: the settings work on a body that is not yet live.
  body.SetSleepThreshold(0.01f, 0.5f);
  // A negative energy, a zero time, a NaN and an infinity, each beside a valid partner, so a bad
  // half must reject the whole pair. The first pair is spelled out because the type of the list is
  // deduced from it.
  for (const auto& [energy, seconds] : {std::pair{-1.0f, 0.5f}, {0.01f, 0.0f}, {NAN, 0.5f}, {0.01f, INFINITY}})
    body.SetSleepThreshold(energy, seconds);
  // One line per refused call, and none for the good one.
  EXPECT_EQ(PhysicsLines(), 4);
  EXPECT_FLOAT_EQ(body.SleepEnergy(), 0.01f);
  EXPECT_FLOAT_EQ(body.SleepSeconds(), 0.5f);
}

// The height is that of the object's origin, not of the lowest point of its shape, and it follows
// from the collider's size, its centre and the scale together.
struct RestCase {
  const char* name;
  glm::vec3 scale;
  std::function<void(engine::GameObject&)> addCollider;
  float restingHeight;  // of the object's origin
};

class ShapeRestTest : public PhysicsTest, public ::testing::WithParamInterface<RestCase> {};

TEST_P(ShapeRestTest, RestsOnItsScaledShape) {
  const RestCase& c = GetParam();
  Ground();
  engine::GameObject& o = Object("Body", {0.0f, 4.0f, 0.0f});
  // The scale is set before the collider is added, so the shape has to include it from the start.
  o.transform().SetLocalScale(c.scale);
  c.addCollider(o);
  o.AddComponent<ph::Rigidbody>();
  scene.Awaken();
  Seconds(3.0f);
  EXPECT_NEAR(o.transform().Position().y, c.restingHeight, 0.03f);
}

std::vector<glm::vec3> CubeCorners() {
  std::vector<glm::vec3> points;
  // The three low bits of i choose the sign on x, y and z: i = 5 gives (0.5, -0.5, 0.5). Counting
  // to 7 visits each corner once.
  for (int i = 0; i < 8; ++i) points.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
  return points;
}

// Each height is half the scaled size along y. A sphere stays round and takes the largest axis:
// 0.5·3 = 1.5 for scale (1, 3, 2). The capsules lie along axis 0 or 2, so their radius counts and
// not their length: 0.5·2 = 1 for the scaled one.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeRestTest,
    ::testing::Values(
        RestCase{"Box",
                 {1, 1, 1},
                 [](engine::GameObject& o) { o.AddComponent<ph::BoxCollider>(glm::vec3(2, 0.5f, 2)); },
                 0.25f},
        RestCase{"TallScaledBox", {1, 3, 1}, [](engine::GameObject& o) { o.AddComponent<ph::BoxCollider>(); }, 1.5f},
        RestCase{"BoxWithCentre",
                 {1, 1, 1},
                 [](engine::GameObject& o) {
                   // The box spans 0.5 to 1.5 above the origin, so when it lies on the ground the
                   // origin is half a metre below the surface.
                   o.AddComponent<ph::BoxCollider>().SetCenter({0, 1, 0});
                 },
                 -0.5f},
        RestCase{"Sphere", {1, 1, 1}, [](engine::GameObject& o) { o.AddComponent<ph::SphereCollider>(0.5f); }, 0.5f},
        RestCase{"SphereTakesTheLargestAxis",
                 {1, 3, 2},
                 [](engine::GameObject& o) { o.AddComponent<ph::SphereCollider>(0.5f); },
                 1.5f},
        RestCase{"LyingCapsule",
                 {1, 1, 1},
                 [](engine::GameObject& o) { o.AddComponent<ph::CapsuleCollider>(0.5f, 3.0f, 0); },
                 0.5f},
        RestCase{"ScaledLyingCapsule",
                 {1, 2, 2},
                 [](engine::GameObject& o) { o.AddComponent<ph::CapsuleCollider>(0.5f, 4.0f, 2); },
                 1.0f},
        RestCase{"Hull",
                 {1, 3, 1},
                 [](engine::GameObject& o) { o.AddComponent<ph::MeshCollider>(CubeCorners()); },
                 1.5f + 0.01f}),
    [](const ::testing::TestParamInfo<RestCase>& info) { return std::string(info.param.name); });

TEST_F(RestingTest, BodyOfSeveralCollidersLandsFlat) {
  Ground();
  engine::GameObject& body = Object("Bench", {0.0f, 3.0f, 0.0f});
  // This box at -1 and the leg at +1 balance about the object's origin, so the body has no reason
  // to tip as it falls.
  body.AddComponent<ph::BoxCollider>().SetCenter({-1.0f, 0.0f, 0.0f});
  engine::GameObject& leg = Object("Leg", {4.0f, 3.0f, 0.0f}, &body.transform());
  // Replaces the world position given above: the leg ends up 1 m beside its parent, at x = 1,
  // before any body exists.
  leg.transform().SetLocalPosition({1.0f, 0.0f, 0.0f});
  // The leg gets no Rigidbody of its own, so its collider joins the body of its parent, as
  // AttachedRigidbody confirms below.
  leg.AddComponent<ph::BoxCollider>();
  body.AddComponent<ph::Rigidbody>(2.0f);
  scene.Awaken();
  Seconds(3.0f);
  EXPECT_NEAR(body.transform().Position().y, 0.5f, 0.03f);
  EXPECT_NEAR(leg.transform().Position().y, 0.5f, 0.03f) << "the child collider moves with the body";
  EXPECT_NEAR(leg.transform().Position().x - body.transform().Position().x, 1.0f, 0.01f);
  EXPECT_EQ(leg.GetComponent<ph::BoxCollider>()->AttachedRigidbody(), body.GetComponent<ph::Rigidbody>());
  // The bounds are in world space and must follow the body down: after the landing they start at
  // the ground, not at the height where the leg was built.
  const ph::Aabb legBounds = leg.GetComponent<ph::BoxCollider>()->Bounds();
  EXPECT_NEAR(legBounds.Center().x, leg.transform().Position().x, 0.01f);
  EXPECT_NEAR(legBounds.min.y, 0.0f, 0.03f);
}

TEST_F(RestingTest, ScaleGrownAtRunTimeResizesTheBody) {
  Ground();
  engine::GameObject& ball = Object("Ball", {0.0f, 0.05f, 0.0f});
  // A scale of zero gives a shape without size. The body must survive being created this way and
  // take its real size later.
  ball.transform().SetLocalScale(glm::vec3(0.0f));
  ball.AddComponent<ph::SphereCollider>(0.5f);
  ball.AddComponent<ph::Rigidbody>();
  scene.Awaken();
  for (int i = 1; i <= 20; ++i) {
    // The radius grows by 0.05 a step, so the first one just fits the starting height of 0.05.
    // After that the ball swells into the ground and has to be pushed up as it grows.
    ball.transform().SetLocalScale(glm::vec3(0.1f * static_cast<float>(i)));
    Steps(1);
  }
  Seconds(2.0f);
  EXPECT_NEAR(ball.transform().Position().y, 1.0f, 0.03f) << "radius 0.5 at scale 2";
}

}  // namespace
}  // namespace physics_test
