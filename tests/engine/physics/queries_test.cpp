// Overlap and ray queries: layer masks, stable order, real shapes; and the
// layer table they rely on.
#include "engine/physics/queries.h"
#include "engine/physics/layers.h"
#include "physics_fixture.h"

namespace physics_test {
namespace {

using QueryTest = PhysicsTest;

// Keeps the order of the query result, which lets the tests compare order as well as content.
std::vector<std::string> Names(const std::vector<ph::Collider*>& found) {
  std::vector<std::string> names;
  for (const ph::Collider* c : found) names.push_back(c->gameObject().name);
  return names;
}

TEST_F(QueryTest, OverlapSeesOnlyTheLayersAskedForInJoinOrder) {
  struct Thing {
    const char* name;
    const char* layer;
    bool trigger;
    bool dynamic;
  };
  // The rows mix layers, triggers, static and dynamic colliders, so each filter has something to
  // leave out. Their order here is the join order the results must follow.
  const Thing things[] = {{"Grunt", "Enemy", false, false},   {"Corpse", "DeadBody", false, true},
                          {"Coin", "Pickup", true, false},    {"Brute", "Enemy", false, true},
                          {"Marker", "Default", true, false}, {"FarEnemy", "Enemy", false, false}};
  for (const Thing& t : things) {
    const bool far = std::string(t.name) == "FarEnemy";
    // The near things share one position, so distance cannot be what sorts them. FarEnemy at x =
    // 30 is on the right layer but far outside the radius of 3.
    engine::GameObject& o = Object(t.name, {far ? 30.0f : 1.0f, 0.0f, 0.0f});
    o.layer = ph::LayerIndex(t.layer);
    o.AddComponent<ph::SphereCollider>(0.5f).SetTrigger(t.trigger);
    if (t.dynamic) o.AddComponent<ph::Rigidbody>().SetUseGravity(false);
  }
  scene.Awaken();

  using Names_ = std::vector<std::string>;
  EXPECT_EQ(Names(ph::OverlapSphere(scene, glm::vec3(0), 3.0f, ph::LayerMask({"Enemy"}))), (Names_{"Grunt", "Brute"}));
  // The mask names DeadBody first, yet Grunt still leads: a mask is a set of bits and has no say
  // in the order.
  EXPECT_EQ(Names(ph::OverlapSphere(scene, glm::vec3(0), 3.0f, ph::LayerMask({"DeadBody", "Enemy"}))),
            (Names_{"Grunt", "Corpse", "Brute"}));
  EXPECT_EQ(Names(ph::OverlapSphere(scene, glm::vec3(0), 3.0f)), (Names_{"Grunt", "Corpse", "Coin", "Brute", "Marker"}))
      << "triggers and static colliders count";
  // Stepping moves the dynamic bodies and updates Bullet's own structures, and none of that may
  // show in the order of the results.
  Steps(5);
  EXPECT_EQ(Names(ph::OverlapSphere(scene, glm::vec3(0), 3.0f, ph::LayerMask({"Enemy"}))), (Names_{"Grunt", "Brute"}))
      << "the order does not change from step to step";
  // A known layer with nobody on it gives an empty list.
  EXPECT_TRUE(ph::OverlapSphere(scene, glm::vec3(0), 3.0f, ph::LayerMask({"Player"})).empty());
}

TEST_F(QueryTest, OverlapUsesTheShapeNotItsBox) {
  Object("Ball").AddComponent<ph::SphereCollider>(1.0f);
  engine::GameObject& tilted = Object("Tilted", {10.0f, 0.0f, 0.0f});
  // Turned by 45°, the 2 m box reaches 1.41 along x instead of 1, but its faces cut across where
  // its corners used to be.
  tilted.transform().SetEulerAngles({0.0f, 45.0f, 0.0f});
  tilted.AddComponent<ph::BoxCollider>(glm::vec3(2.0f));
  scene.Awaken();
  // Inside the ball's bounding box, outside the ball.
  EXPECT_TRUE(ph::OverlapSphere(scene, {0.85f, 0.85f, 0.0f}, 0.15f).empty());
  // The centre lies 0.85 from the ball's, well inside its radius of 1. The point tested before it
  // lies 1.20 away, and a reach of 0.15 leaves it 0.05 short.
  EXPECT_EQ(ph::OverlapSphere(scene, {0.6f, 0.6f, 0.0f}, 0.15f).size(), 1u);
  // Where the unturned box's corner would be, the turned box is not.
  EXPECT_TRUE(ph::OverlapSphere(scene, {10.9f, 0.0f, 0.9f}, 0.1f).empty());
  // An offset of 1.3 lies inside the turned corner at 1.41. An unturned box would end at 1.0, out
  // of reach for a radius of 0.1.
  EXPECT_EQ(ph::OverlapSphere(scene, {11.3f, 0.0f, 0.0f}, 0.1f).size(), 1u);
}

TEST_F(QueryTest, RayFindsTheNearestColliderOnTheMask) {
  engine::GameObject& crate = Object("Crate", {0.0f, 0.0f, 3.0f});
  crate.AddComponent<ph::BoxCollider>();
  engine::GameObject& enemy = Object("Enemy", {0.0f, 0.0f, 6.0f});
  enemy.layer = ph::LayerIndex("Enemy");
  enemy.AddComponent<ph::BoxCollider>();
  enemy.AddComponent<ph::Rigidbody>().SetKinematic(true);
  scene.Awaken();

  ph::RaycastHit hit;
  ASSERT_TRUE(ph::Raycast(scene, glm::vec3(0), {0, 0, 1}, 20.0f, ph::kAllLayers, &hit));
  EXPECT_EQ(hit.collider, crate.GetComponent<ph::Collider>());
  // Measured to the surface: the unit box at z = 3 has its near face at 2.5.
  EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
  // The direction has length 2 on purpose: it must be normalised, or distances and range would be
  // scaled by it. The crate stands in the way but is not on the mask, so the ray passes through
  // it.
  ASSERT_TRUE(ph::Raycast(scene, glm::vec3(0), {0, 0, 2}, 20.0f, ph::LayerMask({"Enemy"}), &hit));
  EXPECT_EQ(hit.collider, enemy.GetComponent<ph::Collider>());
  EXPECT_NEAR(hit.point.z, 5.5f, 1e-3f);
  // The enemy's near face is at 5.5, beyond the range of 5. The hit argument may be left out when
  // only the answer matters.
  EXPECT_FALSE(ph::Raycast(scene, glm::vec3(0), {0, 0, 1}, 5.0f, ph::LayerMask({"Enemy"})));
}

TEST_F(QueryTest, QueriesNameTheChildColliderOfACompoundBody) {
  engine::GameObject& ship = Object("Ship");
  ship.AddComponent<ph::BoxCollider>();
  engine::GameObject& nose = Object("Nose", {2.0f, 0.0f, 0.0f}, &ship.transform());
  nose.AddComponent<ph::SphereCollider>(0.5f);
  // The ship's body takes in the nose's collider too, so Bullet sees one body while the queries
  // must still tell the two colliders apart.
  ship.AddComponent<ph::Rigidbody>().SetUseGravity(false);
  scene.Awaken();

  EXPECT_EQ(Names(ph::OverlapSphere(scene, {2.0f, 0.0f, 0.0f}, 0.2f)), std::vector<std::string>{"Nose"});
  // The sphere spans x from 0.3 to 1.7 and so reaches both the ship's box, which ends at 0.5, and
  // the nose, which begins at 1.5.
  EXPECT_EQ(Names(ph::OverlapSphere(scene, {1.0f, 0.0f, 0.0f}, 0.7f)), (std::vector<std::string>{"Ship", "Nose"}));
  // Changed after Awaken and with no step in between, so the query has to go by the collider's
  // current layer, not by one stored when the body was built.
  nose.layer = ph::LayerIndex("Enemy");
  EXPECT_EQ(Names(ph::OverlapSphere(scene, {1.0f, 0.0f, 0.0f}, 0.7f, ph::LayerMask({"Enemy"}))),
            std::vector<std::string>{"Nose"})
      << "a child on the mask is found although its body's object is not";
  EXPECT_EQ(Names(ph::OverlapSphere(scene, {1.0f, 0.0f, 0.0f}, 0.7f, ph::LayerMask({"Default"}))),
            std::vector<std::string>{"Ship"});
  // A null hit pointer is allowed. The ray runs down x = 2, where only the nose is.
  ASSERT_TRUE(ph::Raycast(scene, {2.0f, 5.0f, 0.0f}, {0, -1, 0}, 10.0f, ph::LayerMask({"Enemy"}), nullptr));
  nose.layer = ph::LayerIndex("Default");
  ph::RaycastHit hit;
  ASSERT_TRUE(ph::Raycast(scene, {2.0f, 5.0f, 0.0f}, {0, -1, 0}, 10.0f, ph::kAllLayers, &hit));
  EXPECT_EQ(hit.collider->gameObject().name, "Nose");
}

TEST_F(QueryTest, SceneWithoutAWorldFindsNothingAndMakesNone) {
  // An object without collider or body gives the scene no reason to have a physics world.
  Object("Empty");
  scene.Awaken();
  EXPECT_TRUE(ph::OverlapSphere(scene, glm::vec3(0), 10.0f).empty());
  EXPECT_FALSE(ph::Raycast(scene, glm::vec3(0), {1, 0, 0}, 10.0f));
  ph::StepScene(scene, kStep);
  // FindModule only looks, whereas asking through the fixture's World() would not be able to show
  // an absence. Neither the queries nor the step may create a world on the way.
  EXPECT_EQ(scene.FindModule<ph::World>(), nullptr);
}

// A plain TEST has no fixture, so it silences and empties the log itself; the exact entry counts
// below depend on that.
TEST(LayersTest, FixedNamesRegisteredNamesAndMasks) {
  engine::log::SetEcho(false);
  engine::log::Clear();
  EXPECT_EQ(ph::LayerIndex("Default"), 0);
  EXPECT_EQ(ph::LayerIndex("DeadBody"), 11);
  EXPECT_EQ(ph::LayerIndex("Enemy"), 9);
  EXPECT_EQ(ph::LayerIndex("NoSuchLayer"), -1);
  EXPECT_EQ(ph::LayerName(11), "DeadBody");

  const int props = ph::RegisterLayer("Props");
  // The test asks only for a valid slot and does not fix its number, which depends on what has
  // been registered before.
  ASSERT_GE(props, 0);
  EXPECT_EQ(ph::RegisterLayer("Props"), props) << "registering twice gives the same slot";
  EXPECT_EQ(ph::LayerIndex("Props"), props);
  EXPECT_EQ(ph::LayerName(props), "Props");

  // Each layer is one bit at its index: 512 for Enemy and 2048 for DeadBody.
  EXPECT_EQ(ph::LayerMask({"Enemy", "DeadBody"}), (1u << 9) | (1u << 11));
  // Looking up NoSuchLayer above returned -1 without a message; a mask with an unknown name does
  // report it.
  EXPECT_TRUE(engine::log::Entries().empty());
  // The unknown name adds no bit and the known one still counts. Its index of -1 must not reach
  // the shift, which would be undefined.
  EXPECT_EQ(ph::LayerMask({"Enemy", "Nope"}), 1u << 9);
  EXPECT_EQ(engine::log::Entries().size(), 1u) << "an unknown name is reported once";
  EXPECT_EQ(ph::RegisterLayer(""), -1);
  engine::log::SetEcho(true);
}

}  // namespace
}  // namespace physics_test
