// Shots through the real frame loop: a plain bullet's arc and its end on the
// ground, hits on enemies, an explosive bullet's growth, blast and end, the
// contacts a projectile ignores, projectiles that never land, and a scene
// that goes while projectiles fly.
#include <algorithm>
#include <cstdint>

#include "engine/scene/scene_manager.h"
#include "game/combat/launch_solution.h"
#include "projectile_scene.h"

namespace projectile_test {
namespace {

namespace launch = game::launch;
using game::ProjectileDisplay;

// Launches projectiles through the fire manager and steps the game frame by frame until they land,
// explode or run out of time. Some tests let physics produce the contacts; others hand a contact
// to the scene themselves, to fix its order or to involve an object far from the flight. Results
// are read from the projectile's hit counters, its active state, the log and the number of hit
// effects. A plain shot ends as a whole on a collision, whereas an explosive one stays active
// while its blast grows.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance, const char* what) {
  EXPECT_LT(glm::distance(actual, expected), tolerance)
      << what << ": (" << actual.x << ", " << actual.y << ", " << actual.z << ") instead of (" << expected.x << ", "
      << expected.y << ", " << expected.z << ")";
}

// A contact made by hand, with just the other collider and object filled in. It lets a test
// deliver a touch at a chosen moment, without the two bodies having to meet.
engine::Contact TouchOf(engine::GameObject& other) {
  engine::Contact c;
  c.otherCollider = other.GetComponent<ph::Collider>();
  c.otherObject = &other;
  return c;
}

TEST_F(ProjectileScene, PlainShotFliesAnArcFromTheMuzzleAndEndsWithNohitOnTheGround) {
  heightCurve = engine::AnimationCurve::Linear(0.0f, 1.5f, 100.0f, 1.5f);
  Load();
  engine::Transform& aim = Mark({0.0f, 0.0f, 12.0f});
  // The launcher draws one point of the run's generator for the jitter, then solves.
  engine::random::Seed(7);
  const launch::Solution expected =
      launch::Solve({kMuzzle, aim.Position(), {0, 0, 1}, false}, engine::random::InsideUnitSphere(), heightCurve);
  // Seeding again rewinds the generator, so the shot draws the same jitter as the prediction
  // above. Without it the aim point and velocity would differ from `expected`.
  engine::random::Seed(7);
  ProjectileDisplay& p = Shoot(plain, aim);
  engine::GameObject& bullet = p.gameObject();
  engine::Transform& t = bullet.transform();

  EXPECT_EQ(t.Parent(), &game::GameManager::instance->tempParent->transform());
  ExpectNear(t.Position(), kMuzzle, 1e-4f, "start");
  EXPECT_EQ(t.LocalScale(), glm::vec3(ProjectileDisplay::kFlightScale));
  ExpectNear(p.Target(), expected.aim, 1e-5f, "aim point");
  ASSERT_TRUE(p.rigidbody);
  ExpectNear(p.rigidbody->Velocity(), expected.velocity, 1e-3f, "launch velocity");
  EXPECT_TRUE(bullet.GetComponent<engine::TrailRenderer>()->emitting);
  ph::SphereCollider* ball = bullet.GetComponent<ph::SphereCollider>();
  // Two colliders share the work: the solid ball collides with the ground, and the separate
  // trigger reaches enemies.
  EXPECT_TRUE(ball->Enabled() && !ball->IsTrigger() && ball->InWorld()) << "the bullet's own ball is back";
  ASSERT_NE(p.HitTrigger(), nullptr);
  EXPECT_TRUE(p.HitTrigger()->IsTrigger() && p.HitTrigger()->InWorld());

  // The model's nose points along its own up axis, so it is Up, not Forward, that has to follow
  // the flight.
  const engine::Transform& model = t.GetChild(0);
  float highest = t.Position().y;
  int frames = 0;
  for (; bullet.ActiveSelf() && frames < 300; ++frames) {
    Frames(1);
    // The last frame switches the bullet off; its direction is no longer checked then.
    if (!bullet.ActiveSelf()) break;
    highest = std::max(highest, t.Position().y);
    if (frames == 0) continue;  // turned on the physics ticks; the first frame has none
    const glm::vec3 v = p.rigidbody->Velocity();
    EXPECT_GT(glm::dot(t.Forward(), glm::normalize(v)), 0.999f) << "faces along its flight, frame " << frames;
    EXPECT_GT(glm::dot(model.Up(), t.Forward()), 0.999f) << "the nose leads";
  }
  EXPECT_FALSE(bullet.ActiveSelf());
  // Apex 1.5 above the muzzle, landing 30 units/s x 1.25 s away.
  EXPECT_NEAR(highest, kMuzzle.y + 1.5f, 0.1f);
  // The aim lies at z = 12, yet the shot lands near 37. Covering 12 units in about 1.25 s would
  // take roughly 10 units/s, and a plain shot is raised to at least 30 horizontally, so it
  // overshoots.
  EXPECT_NEAR(t.Position().z, 37.0f, 1.5f);
  EXPECT_NEAR(t.Position().y, 0.1f, 0.1f) << "ended on the ground";
  EXPECT_EQ(LogCount("nohit"), 1);
  EXPECT_EQ(p.DirectHits(), 0);
}

TEST_F(ProjectileScene, ExplosiveShotGrowsInThenExplodesOnceAndEndsHalfASecondLater) {
  enemyPositions = {{1.0f, 0.0f, 10.0f}};  // beside the landing point, inside the blast
  Load();
  engine::Transform& aim = Mark({0.0f, 0.0f, 10.0f});
  engine::random::Seed(3);
  // The first value after seed 3, taken as a reference. If the shot drew even one number, the
  // generator would return a different value afterwards.
  const std::uint64_t next = engine::random::NextBits();
  engine::random::Seed(3);
  ProjectileDisplay& p = Shoot(explosive, aim);
  EXPECT_EQ(engine::random::NextBits(), next) << "an explosive shot draws no jitter";
  engine::GameObject& bullet = p.gameObject();
  engine::Transform& t = bullet.transform();
  ExpectNear(p.Target(), aim.Position(), 1e-6f, "aim point");
  ExpectNear(p.rigidbody->Velocity(), {0.0f, 4.852f, 8.589f}, 2e-3f, "the worked example");
  EXPECT_EQ(p.HitTrigger(), nullptr) << "an explosive bullet reaches enemies only with its blast";

  EXPECT_EQ(t.LocalScale(), glm::vec3(0.0f));
  // Half of the 18 frames (0.3 s) of growth, so the size lies strictly between nothing and the
  // flight scale.
  Frames(9);
  EXPECT_GT(t.LocalScale().x, 0.05f);
  EXPECT_LT(t.LocalScale().x, 0.3f);
  Frames(9);  // 0.3 s
  EXPECT_NEAR(t.LocalScale().x, ProjectileDisplay::kFlightScale, 1e-5f);

  // FramesUntil gives a negative number when the condition is not met in time, which is why its
  // result is checked against 0.
  ASSERT_GE(FramesUntil([&] { return p.IsExploded(); }), 0);
  EXPECT_FALSE(t.GetChild(0).gameObject().ActiveSelf()) << "the body is gone";
  EXPECT_EQ(ActiveHitEffects(), 1);
  ExpectNear(t.Position(), {0.0f, 0.1f, 10.0f}, 0.2f, "landed at the aim point");
  ph::SphereCollider* blast = p.ExplosionSphere();
  ASSERT_NE(blast, nullptr);
  EXPECT_TRUE(blast->IsTrigger());
  EXPECT_TRUE(p.rigidbody->IsKinematic()) << "the blast stays where it went off";
  ASSERT_NE(p.ExplosionLook(), nullptr);

  // A second touch during the blast changes nothing.
  Scene().SendCollisionEnter(bullet, TouchOf(*ground));
  EXPECT_EQ(p.ExplosionSphere(), blast);
  // An explosive shot has no hit trigger, so a third sphere could only come from a second blast.
  EXPECT_EQ(bullet.GetComponents<ph::SphereCollider>().size(), 2u) << "the ball and one blast";
  EXPECT_EQ(ActiveHitEffects(), 1);

  const glm::vec3 landed = t.Position();
  int frames = 0;
  float lastRadius = 0.0f;
  for (; bullet.ActiveSelf() && frames < 60; ++frames) {
    // The bounds are read only while the collider is in the physics world.
    if (blast->InWorld()) {
      // The radius is local: the projectile's 0.3 applies in the world, and the drawn ball matches it.
      const float world = 0.5f * blast->Bounds().Size().x;
      // A local radius of 2 gives 0.6 in the world. The blast starts from almost nothing, hence
      // the floor of 0.0005 for the smallest shapes.
      EXPECT_NEAR(world, std::max(blast->Radius() * 0.3f, 5e-4f), 1e-3f);
      // The drawn ball is scaled by its diameter, twice the world radius: 1.2 for a local radius
      // of 2.
      EXPECT_NEAR(p.ExplosionLook()->transform().LossyScale().x, 2.0f * blast->Radius() * 0.3f, 1e-4f);
      EXPECT_GE(blast->Radius(), lastRadius);
      lastRadius = blast->Radius();
    }
    Frames(1);
  }
  EXPECT_FALSE(bullet.ActiveSelf());
  // Half a second is 30 frames; the range leaves room for the frame in which the blast starts and
  // the one in which it ends.
  EXPECT_GE(frames, 29);
  EXPECT_LE(frames, 32) << "half a second of blast";
  // The type's explodeRadius is the local radius as well, so the blast reaches 0.3 of that number
  // in world units.
  EXPECT_FLOAT_EQ(blast->Radius(), explosive.explodeRadius);
  ExpectNear(t.Position(), landed, 1e-4f, "did not move during the blast");
  // The enemy stands 1 unit beside the landing point, so the growing sphere reaches it after the
  // explosion has begun, and it still counts once.
  EXPECT_EQ(p.ExplodeHits(), 1) << "the enemy beside it, once";
  EXPECT_EQ(p.DirectHits(), 0);
  EXPECT_EQ(ActiveHitEffects(), 1);
}

TEST_F(ProjectileScene, ExplosiveMeetingAnEnemyExplodesOnItAndDamagesOnlyThroughTheBlast) {
  enemyPositions = {{0.0f, 0.0f, 10.0f}};
  Load();
  // Aimed beyond the enemy: the arc meets it at about its waist.
  ProjectileDisplay& p = Shoot(explosive, Mark({0.0f, 0.0f, 12.0f}));
  ASSERT_GE(FramesUntil([&] { return p.IsExploded(); }), 0);
  // The enemy stands at z = 10 and the aim at 12, so an explosion short of 10 and above 0.8 can
  // only come from touching the enemy on the way.
  EXPECT_LT(p.transform().Position().z, 10.0f) << "exploded on the enemy";
  EXPECT_GT(p.transform().Position().y, 0.8f) << "not on the ground";
  ASSERT_GE(FramesUntil([&] { return !p.gameObject().ActiveSelf(); }, 60), 0);
  // The body that set off the blast is not a direct hit; the enemy is counted through the blast
  // sphere alone.
  EXPECT_EQ(p.DirectHits(), 0);
  EXPECT_EQ(p.ExplodeHits(), 1);
}

TEST_F(ProjectileScene, PlainShotHandsTheEnemyInItsPathToTakeDamageOnce) {
  // The enemy, not the projectile, ends a hit on a living enemy; the shot itself must reach it exactly once.
  enemyPositions = {{0.0f, 0.0f, 10.0f}};
  Load();
  ProjectileDisplay& p = Shoot(plain, enemies[0]->transform());
  ASSERT_GE(FramesUntil([&] { return !p.gameObject().ActiveSelf(); }, 120), 0);
  // Exactly one, even though the ball and the trigger can both meet the same enemy.
  EXPECT_EQ(p.DirectHits(), 1);
  EXPECT_EQ(p.ExplodeHits(), 0);
}

TEST_F(ProjectileScene, AnEnemyReachedInTheStepOfAPlainCollisionIsStillHit) {
  // Well to the side of the line of fire, so the contact sent below is the only way this enemy can
  // be hit.
  enemyPositions = {{5.0f, 0.0f, 30.0f}};
  Load();
  ProjectileDisplay& p = Shoot(plain, Mark({0.0f, 0.0f, 40.0f}));
  Frames(1);
  // One step's contacts: the ball touches the ground first, then the trigger reaches the enemy.
  Scene().SendCollisionEnter(p.gameObject(), TouchOf(*ground));
  // The collision has already decided that the bullet ends, but the end must not take effect
  // before the remaining contacts of the step are handled, or this hit would be lost.
  Scene().SendTriggerEnter(p.gameObject(), TouchOf(enemies[0]->gameObject()));
  EXPECT_EQ(p.DirectHits(), 1);
  Frames(2);
  EXPECT_FALSE(p.gameObject().ActiveSelf());
}

TEST_F(ProjectileScene, CollisionsWithMissilesAreIgnoredAndOthersAreNot) {
  for (game::BulletTypeSO* type : {&plain, &explosive}) {
    SCOPED_TRACE(type->itemName);
    // Both types run in one test, so the log is emptied for the "nohit" counts to concern the
    // current shot alone.
    engine::log::Clear();
    Load();
    engine::GameObject& missile = Scene().CreateObject("Missile");
    missile.tag = "Missile";
    // High above the flight, so physics does not bring the two together and the contacts sent by
    // hand are the only ones.
    missile.transform().SetPosition({0.0f, 30.0f, 0.0f});
    missile.AddComponent<ph::BoxCollider>();
    ProjectileDisplay& p = Shoot(*type, Mark({0.0f, 0.0f, 40.0f}));
    Frames(1);
    Scene().SendCollisionEnter(p.gameObject(), TouchOf(missile));
    Frames(2);
    EXPECT_TRUE(p.gameObject().ActiveSelf());
    EXPECT_FALSE(p.IsExploded());
    EXPECT_EQ(LogCount("nohit"), 0);

    // The same object with another tag now ends the shot, which shows that the tag decides and not
    // the collider or the position.
    missile.tag = "Untagged";
    Scene().SendCollisionEnter(p.gameObject(), TouchOf(missile));
    Frames(1);
    // The same collision has two outcomes: an explosive shot starts its blast and stays active, a
    // plain one is switched off and logs "nohit".
    if (type->canExplode) {
      EXPECT_TRUE(p.IsExploded());
    } else {
      EXPECT_FALSE(p.gameObject().ActiveSelf());
      EXPECT_EQ(LogCount("nohit"), 1);
    }
  }
}

TEST_F(ProjectileScene, TriggerContactsWithAnythingButEnemiesAreIgnored) {
  Load();
  engine::GameObject& hero = Scene().CreateObject("Player");
  hero.tag = "Player";
  hero.AddComponent<ph::SphereCollider>().SetTrigger(true);
  ProjectileDisplay& p = Shoot(plain, Mark({0.0f, 0.0f, 40.0f}));
  // The hero's collider is a trigger with a tag other than the enemies', so the contact must
  // neither count as a hit nor end the bullet.
  Scene().SendTriggerEnter(p.gameObject(), TouchOf(hero));
  Frames(1);
  EXPECT_TRUE(p.gameObject().ActiveSelf());
  EXPECT_EQ(p.DirectHits(), 0);
}

TEST_F(ProjectileScene, ProjectilesThatNeverLandStillEnd) {
  enum class Way { FallsOffWithItsPickupCheck, FallsOffWithout, Weightless };
  const struct {
    const char* name;
    Way way;
  } kWays[] = {{"falls off the field", Way::FallsOffWithItsPickupCheck},
               {"falls off without the pickup's check", Way::FallsOffWithout},
               {"never falls", Way::Weightless}};
  for (const auto& c : kWays) {
    SCOPED_TRACE(c.name);
    // The falling cases need the ground gone. The weightless shot does not come down, so the
    // ground can stay.
    withGround = c.way == Way::Weightless;
    Load();
    ProjectileDisplay& p = Shoot(plain, Mark({0.0f, 0.0f, 200.0f}));
    // With the pickup component gone its own height check is gone too, which leaves the
    // projectile's lower limit to end the fall.
    if (c.way == Way::FallsOffWithout) engine::Destroy(*p.gameObject().GetComponent<game::PickupDisplay>());
    if (c.way == Way::Weightless) p.rigidbody->SetUseGravity(false);
    // The limit of 700 frames has to stay above kMaxFlightSeconds x 60, or the weightless case
    // would time out here.
    const int frames = FramesUntil([&] { return !p.gameObject().ActiveSelf(); }, 700);
    ASSERT_GE(frames, 0);
    const float y = p.transform().Position().y;
    switch (c.way) {
      case Way::FallsOffWithItsPickupCheck:
        EXPECT_LT(y, game::PickupDisplay::kFallHeight);
        // The shot passes the limit by what it falls between two checks: 1 unit at 60 units/s and
        // 60 checks a second. The deeper limit below allows 2, as the shot is faster by then.
        EXPECT_GT(y, game::PickupDisplay::kFallHeight - 1.0f);
        break;
      case Way::FallsOffWithout:
        EXPECT_LT(y, ProjectileDisplay::kLostHeight);
        EXPECT_GT(y, ProjectileDisplay::kLostHeight - 2.0f);
        break;
      case Way::Weightless:
        EXPECT_NEAR(frames, ProjectileDisplay::kMaxFlightSeconds * 60.0f, 2.0f);
        break;
    }
  }
}

// Covers three states at once: a blast that is growing, a plain shot in flight and an explosive
// shot 3 frames into its 18 frames of growth.
TEST_F(ProjectileScene, SceneUnloadWhileProjectilesFlyAndABlastGrows) {
  Load();
  ProjectileDisplay& bomb = Shoot(explosive, Mark({0.0f, 0.0f, 6.0f}));
  ASSERT_GE(FramesUntil([&] { return bomb.IsExploded(); }), 0);
  Shoot(plain, Mark({0.0f, 0.0f, 40.0f}));
  Shoot(explosive, Mark({0.0f, 0.0f, 10.0f}));  // still growing in
  Frames(3);
  runtime->Scenes().LoadScene(1);
  Frames(1);
  EXPECT_EQ(runtime->Scenes().ActiveBuildIndex(), 1);
  // Sixty frames outlast both the 0.3 s of growth and the 0.5 s of blast, so an animation that
  // still reached for an unloaded projectile would have run by now.
  Frames(60);
  EXPECT_EQ(engine::tween::ActiveCount(), 0u) << "nothing left animating the unloaded projectiles";
}

TEST_F(ProjectileScene, ShotAtATargetThatIsGoingAwayAndASecondFireOfOneBullet) {
  Load();
  engine::Transform& aim = Mark({0.0f, 0.0f, 12.0f});
  engine::Destroy(aim.gameObject());  // still there until the frame ends: the shot reads it once
  ProjectileDisplay& p = Shoot(plain, aim);
  // The jitter moves the aim by at most 0.3 on an axis, since the unit sphere's point is scaled by
  // 0.3; the rest is rounding.
  EXPECT_NEAR(p.Target().z, 12.0f, 0.31f);
  Frames(1);

  // Hands the flying bullet to the launcher a second time. The call has to leave the first flight
  // alone: one projectile component, a log entry, and a single "nohit" at the end.
  game::FireManager::instance->Fire(plain, muzzle->transform(), p.gameObject(), muzzle->transform());
  EXPECT_EQ(p.gameObject().GetComponents<ProjectileDisplay>().size(), 1u);
  EXPECT_TRUE(engine::log::Contains("was fired already"));
  ASSERT_GE(FramesUntil([&] { return !p.gameObject().ActiveSelf(); }), 0);
  EXPECT_EQ(LogCount("nohit"), 1);
}

}  // namespace
}  // namespace projectile_test
