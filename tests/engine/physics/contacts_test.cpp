// Contact events: one per first touch, on both sides, with the other collider;
// nothing while the touch goes on; a new one after separation. Colliders that
// go away mid-contact leave quietly.
#include <functional>

#include "engine/physics/layers.h"
#include "engine/runtime/runtime.h"
#include "physics_fixture.h"

namespace physics_test {
namespace {

// How the visitor that walks into the trigger is built and moved.
enum class Mover { Kinematic, Dynamic, StaticMovedByCode };

// Runs the same trigger checks for three kinds of visitor. The zone is a sphere of radius 1 at the
// origin and the visitor a box that starts at x = -5. With a half width of 0.5 the box first
// touches at about x = -1.5.
class TriggerTest : public PhysicsTest, public ::testing::WithParamInterface<Mover> {
 protected:
  // Each test must call this first, since the pointers below are null until then.
  void Build() {
    zone = &Object("Zone");
    zone->tag = "Zone";
    zone->AddComponent<ph::SphereCollider>(1.0f).SetTrigger(true);
    zoneLog = &zone->AddComponent<ContactLog>();
    visitor = &Object("Visitor", {-5.0f, 0.0f, 0.0f});
    visitor->tag = "Player";
    visitorBox = &visitor->AddComponent<ph::BoxCollider>();
    visitorLog = &visitor->AddComponent<ContactLog>();
    if (GetParam() != Mover::StaticMovedByCode) {
      auto& body = visitor->AddComponent<ph::Rigidbody>();
      // Without gravity the dynamic visitor stays at y = 0 and moves along x only.
      body.SetUseGravity(false);
      body.SetKinematic(GetParam() == Mover::Kinematic);
    }
    // Awakens last, so the scene starts with both objects complete.
    scene.Awaken();
  }
  // Walks the visitor to x over `steps` steps.
  void MoveTo(float x, int steps) {
    const float from = visitor->transform().Position().x;
    for (int i = 1; i <= steps; ++i) {
      // Splits the way into equal parts: from -5 to -3 in 5 steps the targets are -4.6, -4.2,
      // -3.8, -3.4 and -3.
      const float at = from + (x - from) * static_cast<float>(i) / static_cast<float>(steps);
      // A dynamic body is moved by velocity. The distance to this step's target divided by the
      // step length brings it there in one step, and measuring from the actual position keeps
      // small errors from adding up. The other two are simply placed.
      if (GetParam() == Mover::Dynamic)
        visitor->GetComponent<ph::Rigidbody>()->SetVelocity({(at - visitor->transform().Position().x) / kStep, 0, 0});
      else
        visitor->transform().SetPosition({at, 0.0f, 0.0f});
      Steps(1);
    }
    // Without this the body would keep the last speed and drift on, as no gravity or ground holds
    // it.
    if (GetParam() == Mover::Dynamic) visitor->GetComponent<ph::Rigidbody>()->SetVelocity(glm::vec3(0.0f));
    // One more step lets the world see the final position before the caller looks at the logs.
    Steps(1);
  }

  // The scene owns the objects and components; these pointers are just for looking them up.
  engine::GameObject* zone = nullptr;
  engine::GameObject* visitor = nullptr;
  ph::BoxCollider* visitorBox = nullptr;
  ContactLog* zoneLog = nullptr;
  ContactLog* visitorLog = nullptr;
};

TEST_P(TriggerTest, TouchRaisesOneEventOnEachSideAndANewOneAfterReentry) {
  Build();
  // The front of the box is at x = -2.5 here, still 1.5 units short of the zone.
  MoveTo(-3.0f, 5);
  EXPECT_TRUE(zoneLog->heard.empty()) << "no event before the shapes touch";

  MoveTo(0.0f, 15);
  // Asserted and not just expected, because the lines below read the first entry.
  ASSERT_EQ(zoneLog->heard.size(), 1u);
  ASSERT_EQ(visitorLog->heard.size(), 1u);
  EXPECT_TRUE(zoneLog->heard[0].trigger);
  EXPECT_EQ(zoneLog->heard[0].other, "Visitor");
  EXPECT_EQ(zoneLog->heard[0].tag, "Player");
  EXPECT_EQ(zoneLog->heard[0].otherCollider, visitorBox);
  EXPECT_TRUE(visitorLog->heard[0].trigger);
  EXPECT_EQ(visitorLog->heard[0].other, "Zone");
  EXPECT_EQ(visitorLog->heard[0].tag, "Zone");
  EXPECT_EQ(visitorLog->heard[0].otherCollider, zone->GetComponent<ph::SphereCollider>());

  Steps(30);
  // Moves the visitor while it stays inside, so a changed pose is covered as well as plain
  // waiting.
  MoveTo(0.4f, 5);
  EXPECT_EQ(zoneLog->heard.size(), 1u) << "staying inside raises nothing";

  // At x = 5 the shapes are well apart, which ends the touch and lets the way back count as a new
  // one.
  MoveTo(5.0f, 20);
  EXPECT_EQ(zoneLog->heard.size(), 1u) << "leaving raises nothing";
  MoveTo(0.0f, 20);
  EXPECT_EQ(zoneLog->heard.size(), 2u);
  EXPECT_EQ(visitorLog->heard.size(), 2u);
  // A touch with a trigger must not be reported as a collision as well.
  EXPECT_EQ(zoneLog->Collisions(), 0);
}

TEST_P(TriggerTest, TriggerPushesNothing) {
  Build();
  MoveTo(0.0f, 25);
  // The visitor stops at the zone's centre, where a solid sphere would have pushed it out.
  EXPECT_NEAR(visitor->transform().Position().x, 0.0f, 0.01f);
  EXPECT_NEAR(visitor->transform().Position().y, 0.0f, 0.01f);
  EXPECT_NEAR(zone->transform().Position().x, 0.0f, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Movers, TriggerTest,
                         ::testing::Values(Mover::Kinematic, Mover::Dynamic, Mover::StaticMovedByCode),
                         [](const ::testing::TestParamInfo<Mover>& info) {
                           switch (info.param) {
                             case Mover::Kinematic:
                               return "Kinematic";
                             case Mover::Dynamic:
                               return "Dynamic";
                             // Covers the remaining enumerator and gives the function a return
                             // value on each path.
                             default:
                               return "StaticMovedByCode";
                           }
                         });

using ContactTest = PhysicsTest;

TEST_F(ContactTest, LandingRaisesOneCollisionOnEachSideUntilTheBodyLeavesAndComesBack) {
  engine::GameObject& ground = Ground();
  auto& groundLog = ground.AddComponent<ContactLog>();
  engine::GameObject& box = DynamicBox("Crate", {0.0f, 2.0f, 0.0f});
  box.tag = "Cargo";
  auto& boxLog = box.AddComponent<ContactLog>();
  scene.Awaken();

  Seconds(3.0f);
  // Three seconds cover both the fall and a long rest, so repeated events while lying still would
  // show up here.
  ASSERT_EQ(groundLog.heard.size(), 1u) << "resting on the ground raises nothing after the landing";
  ASSERT_EQ(boxLog.heard.size(), 1u);
  EXPECT_FALSE(groundLog.heard[0].trigger);
  EXPECT_EQ(groundLog.heard[0].other, "Crate");
  EXPECT_EQ(groundLog.heard[0].tag, "Cargo");
  EXPECT_EQ(boxLog.heard[0].other, "Ground");
  EXPECT_EQ(boxLog.heard[0].otherCollider, ground.GetComponent<ph::BoxCollider>());
  EXPECT_GT(boxLog.heard[0].normal.y, 0.99f) << "the box's normal points from the ground to the box";
  // Each side gets the normal from its own point of view, so the ground sees the opposite
  // direction.
  EXPECT_LT(groundLog.heard[0].normal.y, -0.99f);
  // The touch is reported at the ground's top, y = 0, and not at the centre of the box.
  EXPECT_NEAR(boxLog.heard[0].point.y, 0.0f, 0.05f);

  // Under a gravity of 9.81 a throw at 6 rises about 1.8 units and is back after about 1.2
  // seconds, well within the time run here.
  box.GetComponent<ph::Rigidbody>()->SetVelocity({0.0f, 6.0f, 0.0f});
  Seconds(3.0f);
  EXPECT_EQ(groundLog.Collisions(), 2);
  EXPECT_EQ(boxLog.Collisions(), 2);
  EXPECT_EQ(boxLog.Triggers(), 0);
}

// Layers told to ignore each other neither touch nor push; every other pair still does.
TEST_F(ContactTest, IgnoredLayersPassThroughEachOther) {
  const int shots = ph::RegisterLayer("ContactTestShots");
  ph::IgnoreLayerCollision(shots, shots);
  engine::GameObject& ground = Ground();
  auto& groundLog = ground.AddComponent<ContactLog>();
  engine::GameObject& lower = DynamicBox("Lower", {0.0f, 0.6f, 0.0f});
  engine::GameObject& upper = DynamicBox("Upper", {0.0f, 3.0f, 0.0f});
  // The layers are set before the scene awakens, so the pair is ignored from the first step.
  lower.layer = upper.layer = shots;
  auto& upperLog = upper.AddComponent<ContactLog>();
  scene.Awaken();

  Seconds(3.0f);
  EXPECT_EQ(groundLog.Collisions(), 2) << "both land on the ground, which is on another layer";
  ASSERT_EQ(upperLog.heard.size(), 1u);
  EXPECT_EQ(upperLog.heard[0].other, "Ground") << "the upper box fell through the lower one";
  // Both boxes rest at the same height and in the same place, which is possible only if they do
  // not push each other.
  EXPECT_NEAR(upper.transform().Position().y, lower.transform().Position().y, 0.05f);
  // The rule is set through a free function that takes no scene, so it is put back here and not
  // left to the end of the fixture.
  ph::IgnoreLayerCollision(shots, shots, false);
  EXPECT_TRUE(ph::LayersCollide(shots, shots));
}

TEST_F(ContactTest, ATouchThatSleptAndWokeIsStillTheSameTouch) {
  engine::GameObject& ground = Ground();
  auto& groundLog = ground.AddComponent<ContactLog>();
  engine::GameObject& box = DynamicBox("Crate", {0.0f, 1.0f, 0.0f});
  scene.Awaken();
  auto* body = box.GetComponent<ph::Rigidbody>();
  Seconds(4.0f);
  // Without real sleep, waking the body would test nothing.
  ASSERT_TRUE(body->IsSleeping());
  body->WakeUp();
  Seconds(0.5f);
  EXPECT_EQ(groundLog.Collisions(), 1) << "waking up on the ground is no new landing";
  Seconds(3.0f);
  ASSERT_TRUE(body->IsSleeping());
  // No WakeUp call comes first: setting a velocity has to rouse the sleeper by itself.
  body->SetVelocity({0.0f, 6.0f, 0.0f});
  Seconds(3.0f);
  EXPECT_EQ(groundLog.Collisions(), 2) << "a sleeper thrown up lands again";
}

TEST_F(ContactTest, ContactNamesTheChildColliderOfACompoundBody) {
  engine::GameObject& gate = Object("Gate", {3.0f, 0.0f, 0.0f});
  // The gate is 1 unit thick and centred at x = 3, so its near face is at 2.5.
  gate.AddComponent<ph::BoxCollider>(glm::vec3(1.0f, 4.0f, 4.0f)).SetTrigger(true);
  auto& gateLog = gate.AddComponent<ContactLog>();
  engine::GameObject& ship = Object("Ship");
  ship.AddComponent<ph::BoxCollider>();
  // The nose is a child of the ship and has no body of its own, so its sphere moves as part of the
  // ship's body.
  engine::GameObject& nose = Object("Nose", {1.5f, 0.0f, 0.0f}, &ship.transform());
  auto& noseShape = nose.AddComponent<ph::SphereCollider>(0.5f);
  auto& noseLog = nose.AddComponent<ContactLog>();
  auto& body = ship.AddComponent<ph::Rigidbody>();
  body.SetUseGravity(false);
  scene.Awaken();

  body.SetVelocity({1.0f, 0.0f, 0.0f});
  Seconds(0.8f);  // the nose (front at 2) reaches the gate's face at 2.5 first, the hull (front at 0.5) not yet
  ASSERT_EQ(gateLog.heard.size(), 1u);
  EXPECT_EQ(gateLog.heard[0].other, "Nose");
  // The event must give the collider that touched, not the first one of the body that carries it.
  EXPECT_EQ(gateLog.heard[0].otherCollider, &noseShape);
  // The event goes to the child object whose collider touched.
  EXPECT_EQ(noseLog.heard.size(), 1u);
  // After 2.3 seconds in total at 1 unit per second the hull's front is at x = 2.8, past the
  // gate's face at 2.5.
  Seconds(1.5f);
  EXPECT_EQ(gateLog.heard.size(), 2u) << "then the hull";
  EXPECT_EQ(gateLog.heard[1].other, "Ship");
}

// What happens to a collider that touches the ground.
struct GoneCase {
  const char* name;
  // Works on the box while it rests on the ground, so the pair is in touch when it goes away.
  std::function<void(engine::GameObject&)> remove;
  std::function<void(engine::GameObject&)> restore;  // nullptr: gone for good
};

class GoneMidContactTest : public PhysicsTest, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(GoneMidContactTest, LeavesThePairTableSafely) {
  const GoneCase& c = GetParam();
  engine::GameObject& ground = Ground();
  auto& groundLog = ground.AddComponent<ContactLog>();
  // Starts just 0.1 above its resting height, so the one landing is over long before the first
  // second ends.
  engine::GameObject& box = DynamicBox("Crate", {0.0f, 0.6f, 0.0f});
  scene.Awaken();
  Seconds(1.0f);
  ASSERT_EQ(groundLog.Collisions(), 1);

  c.remove(box);
  // The steps here run physics without the frame loop, so pending destructions are carried out by
  // hand.
  scene.FlushDestroyed();
  Seconds(0.5f);
  // Going away is no event, and a collider left behind without its body must not count as a new
  // touch either.
  EXPECT_EQ(groundLog.Collisions(), 1);
  // An empty function means the object or component is gone for good. Returning here also keeps
  // the reference to a destroyed box from being used.
  if (!c.restore) return;
  c.restore(box);
  Seconds(1.0f);
  EXPECT_EQ(groundLog.Collisions(), 2) << "coming back is a new touch";
}

// Three ways are final and two can be undone. Destroying just the body is the odd one: the
// collider stays on the object, now without a body to move it.
INSTANTIATE_TEST_SUITE_P(
    Ways, GoneMidContactTest,
    ::testing::Values(
        GoneCase{"DestroyCollider", [](engine::GameObject& o) { engine::Destroy(*o.GetComponent<ph::BoxCollider>()); },
                 nullptr},
        GoneCase{"DestroyObject", [](engine::GameObject& o) { engine::Destroy(o); }, nullptr},
        GoneCase{"DestroyBodyOnly", [](engine::GameObject& o) { engine::Destroy(*o.GetComponent<ph::Rigidbody>()); },
                 nullptr},
        GoneCase{"Deactivate", [](engine::GameObject& o) { o.SetActive(false); },
                 [](engine::GameObject& o) { o.SetActive(true); }},
        GoneCase{"DisableCollider", [](engine::GameObject& o) { o.GetComponent<ph::BoxCollider>()->SetEnabled(false); },
                 [](engine::GameObject& o) { o.GetComponent<ph::BoxCollider>()->SetEnabled(true); }}),
    [](const ::testing::TestParamInfo<GoneCase>& info) { return std::string(info.param.name); });

// Switches off whatever touches it, as a pickup collector or an enemy's death does.
class Swallower : public engine::Cloneable<Swallower> {
 public:
  // Counts the calls, so a lost or repeated event shows up in the total.
  int eaten = 0;

 protected:
  void OnTriggerEnter(const engine::Contact& c) override {
    ++eaten;
    // Runs inside the event delivery, while further events of the same step may still be waiting
    // for either object.
    c.otherObject->SetActive(false);
  }
};

TEST_F(ContactTest, HandlerSwitchingOffTheOtherSideOfLaterEventsIsSafe) {
  engine::GameObject& mouth = Object("Mouth");
  mouth.AddComponent<ph::SphereCollider>(2.0f).SetTrigger(true);
  auto& swallower = mouth.AddComponent<Swallower>();
  std::vector<ContactLog*> logs;
  for (int i = 0; i < 3; ++i) {
    // The crumbs are at x = -1, 0 and 1, well inside the mouth's radius of 2, so the three touches
    // begin together.
    engine::GameObject& crumb = Object("Crumb", {static_cast<float>(i) - 1.0f, 0.0f, 0.0f});
    crumb.AddComponent<ph::SphereCollider>(0.2f);
    logs.push_back(&crumb.AddComponent<ContactLog>());
  }
  scene.Awaken();
  Steps(3);
  // Switching off one crumb must not cost the events of the others.
  EXPECT_EQ(swallower.eaten, 3);
  for (ContactLog* log : logs) EXPECT_TRUE(log->heard.empty()) << "a switched-off side is not told";
}

TEST_F(ContactTest, SphereGrownEveryStepCatchesTheBodiesItReaches) {
  // A blast on a bullet-sized body with a solid box of its own: the object's scale 0.3 applies to the radius,
  // and the sphere never reports its own body.
  engine::GameObject& blast = Object("Blast", {0.0f, 1.0f, 0.0f});
  // Scales the sphere's radius as well: a local radius of 10 reaches 3 units in the world.
  blast.transform().SetLocalScale(glm::vec3(0.3f));
  blast.AddComponent<ph::BoxCollider>();
  blast.AddComponent<ph::Rigidbody>().SetUseGravity(false);
  auto& sphere = blast.AddComponent<ph::SphereCollider>(0.01f);
  sphere.SetTrigger(true);
  auto& blastLog = blast.AddComponent<ContactLog>();
  // The enemies' capsules have a radius of 0.5, so their near surfaces are 0.5, 1.5 and 3.5 units
  // from the blast's centre.
  const float distances[] = {1.0f, 2.0f, 4.0f};
  for (float d : distances) {
    engine::GameObject& enemy = Object("Enemy" + std::to_string(static_cast<int>(d)), {d, 1.0f, 0.0f});
    enemy.tag = "Enemy";
    enemy.AddComponent<ph::CapsuleCollider>(0.5f, 2.0f);
    enemy.AddComponent<ph::Rigidbody>().SetKinematic(true);
  }
  scene.Awaken();

  std::vector<float> caughtAt;  // world radius when each enemy was reached
  for (int i = 1; i <= 25; ++i) {
    // The local radius grows by 0.4 a step, which is 0.12 in the world, and ends at 10.
    sphere.SetRadius(10.0f * static_cast<float>(i) / 25.0f);
    const std::size_t before = blastLog.heard.size();
    Steps(1);
    // Goes through the entries added by this step, so two enemies caught at once would both be
    // recorded with the same radius.
    for (std::size_t k = before; k < blastLog.heard.size(); ++k) caughtAt.push_back(sphere.Radius() * 0.3f);
  }
  ASSERT_EQ(blastLog.heard.size(), 2u) << "the far enemy (surface 3.5 away) stays out of the 3-unit blast";
  EXPECT_EQ(blastLog.heard[0].other, "Enemy1");
  EXPECT_EQ(blastLog.heard[1].other, "Enemy2");
  EXPECT_EQ(blastLog.heard[0].tag, "Enemy");
  // The sphere grows in jumps of 0.12, so it can overshoot the surface by nearly that much. The
  // first enemy is reached at 0.6 on step 5, the second at 1.56 on step 13.
  EXPECT_NEAR(caughtAt[0], 0.5f, 0.13f);
  EXPECT_NEAR(caughtAt[1], 1.5f, 0.13f);
}

// The frame loop steps physics after every fixed update; a handler may destroy its own object.
class SelfDestruct : public engine::Cloneable<SelfDestruct> {
 public:
  // Static, so the count outlives the object that destroys itself; the test has to reset it before
  // use.
  static inline int hits = 0;

 protected:
  void OnCollisionEnter(const engine::Contact&) override {
    ++hits;
    // Asks for the destruction of its own object while the world is still delivering this contact.
    engine::Destroy(gameObject());
  }
};

TEST_F(ContactTest, FrameLoopDeliversContactsAndSurvivesADestroyingHandler) {
  // The counter is shared by each instance of the class, so a repeated run of the test must start
  // from zero.
  SelfDestruct::hits = 0;
  std::vector<engine::SceneDefinition> build{{"drop", [](engine::Scene& s) {
                                                engine::GameObject& g = s.CreateObject("Ground");
                                                g.transform().SetPosition({0, -0.5f, 0});
                                                g.AddComponent<ph::BoxCollider>(glm::vec3(20, 1, 20));
                                                engine::GameObject& b = s.CreateObject("Bomb");
                                                b.transform().SetPosition({0, 3, 0});
                                                b.AddComponent<ph::SphereCollider>(0.5f);
                                                b.AddComponent<ph::Rigidbody>();
                                                b.AddComponent<SelfDestruct>();
                                              }}};
  // The runtime takes over the scene list and uses a fixed step of 0.02 seconds. Loading, stepping
  // and removal of destroyed objects are left to it, unlike in the tests above.
  engine::Runtime runtime(std::move(build), 0.02f);
  runtime.Start(0);
  runtime.RunFrames(150);
  // Exactly one hit: the ball falls 2.5 units to the ground, and its destruction must prevent any
  // further event.
  EXPECT_EQ(SelfDestruct::hits, 1);
  EXPECT_EQ(runtime.ActiveScene()->FindByName("Bomb"), nullptr);
  // The physics world has to remain in the scene after the bomb is gone.
  EXPECT_NE(runtime.ActiveScene()->FindModule<ph::World>(), nullptr);
}

}  // namespace
}  // namespace physics_test
