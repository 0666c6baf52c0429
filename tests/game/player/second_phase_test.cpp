// The hero in the second phase: firing mode, facing and reaching enemies, and the shots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "engine/anim/animator.h"
#include "engine/anim/controllers.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/layers.h"
#include "engine/platform/analytics.h"
#include "engine/render/mesh_renderer.h"
#include "game/combat/fire_manager.h"
#include "game/core/prefs_keys.h"
#include "game/enemy/enemy_display.h"
#include "game/magazine/magazine_slot.h"
#include "hero_scene.h"

namespace {

using hero_test::kFar;
using hero_test::PickupSetup;
namespace ph = engine::physics;

// The watcher's starting values are non-zero so that a rush, which raises them, and a stop, which
// sets the speed to zero, can both be told from an idle enemy.
constexpr float kWatcherSpeed = 1.6f;
constexpr float kWatcherAcceleration = 6.0f;

// Extends the hero scene to the firing phase. A test lists its pickups, calls LoadAndCollect, adds
// enemies and then calls SecondPhase. Reaching the hero counts only after isSecondStageSet is
// raised, so tests set that flag themselves. The effects on the level are read from one watcher
// enemy, the log and the recorded analytics events.
class SecondPhaseTest : public hero_test::HeroScene {
 protected:
  void SetUp() override {
    HeroScene::SetUp();
    // Recorded events outlast a fixture, and Failures would otherwise count those of earlier
    // tests.
    engine::analytics::ResetForTests();
  }

  // Loads the scene, collects every pickup in list order (each with a switched-off trail), brings the hero back
  // to kFar and adds what the second phase needs.
  void LoadAndCollect(bool withSun = true) {
    Load();
    engine::Scene& scene = *runtime->ActiveScene();
    for (game::PickupDisplay* p : pickupObjects) {
      auto& trail = p->gameObject().AddComponent<engine::TrailRenderer>();
      // Trails start switched off, so an enabled trail later marks the bullet that was fired.
      trail.SetEnabled(false);
      p->trailRenderer = &trail;
    }
    Frames(30);
    // The visiting order sets the order of the hero's bullet list. Pickups must be collectable and
    // more than touching distance apart, or a visit would push the hero back or take two at once.
    for (game::PickupDisplay* p : pickupObjects) Place(p->transform().Position() + glm::vec3(0.3f, 0.0f, 0.0f));
    Place(kFar);
    Seconds(1.5);  // the bullets have hopped into the line

    scene.CreateObject("FireManager").AddComponent<game::FireManager>();
    heroAnimator = &hero->gameObject().AddComponent<engine::anim::Animator>(engine::anim::HeroController());
    // Switched off here so that finding it enabled shows SecondPhase did it.
    heroAnimator->SetEnabled(false);
    hero->animator = heroAnimator;
    // With the "Enemy" layer alone in the mask, bodies on other layers are not candidates for the
    // hero's search.
    hero->enemyLayer = ph::LayerMask({"Enemy"});
    playerCanvas = &scene.CreateObject("PlayerCanvas", &Hero());
    hero->playerCanvas = playerCanvas;
    gamePanel = &scene.CreateObject("GamePanel", &Canvas().transform());
    Canvas().gamePanel = gamePanel;
    // The sun is a sibling of the camera under the rig. The member is not cleared when the sun is
    // left out, so a test that loads repeatedly has to null it first.
    if (withSun) sun = &scene.CreateObject("Sun", CameraTransform().Parent());
    hero->destroyedWeapons.clear();
    // Wrecks are added in weapon order because a weapon and its wreck share an index; each one
    // starts hidden.
    for (std::size_t w = 0; w < weapons.size(); ++w) {
      engine::GameObject& broken = scene.CreateObject("Broken" + std::to_string(w), &Hero());
      auto& d = broken.AddComponent<game::DestroyedWeapon>();
      for (int i = 0; i < 3; ++i)
        d.pieces.emplace_back(&scene.CreateObject("Piece" + std::to_string(i), &broken.transform()));
      broken.SetActive(false);
      hero->destroyedWeapons.emplace_back(&d);
    }
    // One of the level's enemies, kept out of play: it shows when the enemies are told to rush or to stop.
    engine::GameObject& wave = scene.CreateObject("Wave");
    // Switching the wave off before the watcher is created under it keeps the watcher inactive
    // from the start.
    wave.SetActive(false);
    engine::GameObject& watcher = scene.CreateObject("Watcher", &wave.transform());
    watcherAgent = &watcher.AddComponent<engine::nav::NavMeshAgent>();
    watcherAgent->speed = kWatcherSpeed;
    watcherAgent->acceleration = kWatcherAcceleration;
    watcher.AddComponent<game::EnemyDisplay>().agent = watcherAgent;
    Level().enemyWaves = {&wave};
    Level().SetLevel();
  }

  // Builds a body that stays where it is put, since it is kinematic and has no gravity. The layer,
  // not the object's name, decides whether the hero may target it.
  engine::GameObject& Enemy(glm::vec3 position, const char* layer = "Enemy") {
    engine::GameObject& o = runtime->ActiveScene()->CreateObject("Enemy");
    o.layer = ph::LayerIndex(layer);
    o.transform().SetPosition(position);
    o.AddComponent<ph::SphereCollider>(0.4f);
    auto& body = o.AddComponent<ph::Rigidbody>();
    body.SetKinematic(true);
    body.SetUseGravity(false);
    return o;
  }

  bool Rushed() const { return watcherAgent->speed > kWatcherSpeed; }
  // Stopping sets both values, and asking for both keeps an enemy that merely has zero speed from
  // counting.
  bool Stopped() const { return watcherAgent->speed == 0.0f && watcherAgent->stoppingDistance == 50.0f; }
  int Failures() const {
    const auto& sent = engine::analytics::SentThisRun();
    return static_cast<int>(
        std::count_if(sent.begin(), sent.end(), [](const auto& e) { return e.event == "level_failed"; }));
  }
  // Compares whole messages and counts from the last time the log was cleared, so a test can
  // require that something was logged exactly once.
  int Logged(const std::string& message) const {
    const auto& entries = engine::log::Entries();
    return static_cast<int>(
        std::count_if(entries.begin(), entries.end(), [&](const auto& e) { return e.message == message; }));
  }
  // Every type's count matches the bullets of that type the hero still carries.
  void ExpectCountsMatchBullets() const {
    // The type's counter and the hero's list are separate records of the same bullets, so each
    // shot has to change both.
    for (const game::BulletTypeSO& type : types) {
      const auto carried = std::count_if(hero->pickedUpBulletTypes.begin(), hero->pickedUpBulletTypes.end(),
                                         [&type](const auto& b) { return b->bulletTypeSo == &type; });
      EXPECT_EQ(type.collectedCount, carried) << type.itemName;
    }
  }
  bool Trailing(std::size_t i) const { return Pickup(i).trailRenderer->Enabled(); }

  // These point into the current scene and are set by LoadAndCollect; none of them is owned here.
  engine::anim::Animator* heroAnimator = nullptr;
  engine::GameObject* playerCanvas = nullptr;
  engine::GameObject* gamePanel = nullptr;
  engine::GameObject* sun = nullptr;
  engine::nav::NavMeshAgent* watcherAgent = nullptr;
};

// Three set-ups cover the usual case, a hero with nothing to fire, and a rig without a sun, where
// the switch must still complete.
TEST_F(SecondPhaseTest, FiringModeHidesTheFirstPhaseParksTheLineAndTurnsTheSun) {
  struct Case {
    const char* what;
    int bullets;
    bool sun;
  };
  for (const Case& c :
       {Case{"two bullets", 2, true}, Case{"no bullet", 0, true}, Case{"a rig without a sun", 2, false}}) {
    SCOPED_TRACE(c.what);
    sun = nullptr;
    pickups.clear();
    // Three units between pickups is more than the touching distance of 1, so each visit collects
    // a single bullet.
    for (int i = 0; i < c.bullets; ++i) pickups.push_back(PickupSetup{0, {3.0f * static_cast<float>(i), 0, 0}});
    LoadAndCollect(c.sun);
    ASSERT_EQ(hero->pickedUpBulletTypes.size(), static_cast<std::size_t>(c.bullets));
    game::WeaponDisplay& weapon = *hero->CurrentWeapon();
    // Turned on first, or the later check that it is hidden would pass without SecondPhase doing
    // anything.
    weapon.levels.back()->gameObject().SetActive(true);  // the default magazine had been revealed
    // Collecting may have logged messages, and the count below should cover SecondPhase alone.
    engine::log::Clear();

    hero->SecondPhase();
    EXPECT_FALSE(playerCanvas->ActiveSelf());
    EXPECT_FALSE(line->moveLikeSnake);
    for (const auto& slot : line->points) EXPECT_TRUE(slot->isStopped);
    EXPECT_FALSE(gauge->gameObject().ActiveSelf());
    EXPECT_FALSE(hero->CanControl());
    EXPECT_TRUE(heroAnimator->Enabled());
    EXPECT_EQ(Logged("Collected Bullet Count" + std::to_string(c.bullets)), 1);
    EXPECT_FALSE(weapon.levels.back()->gameObject().ActiveSelf());
    EXPECT_FALSE(gamePanel->ActiveSelf());
    if (sun) {
      const glm::quat expected = engine::QuatFromEuler({70.0f, -41.0f, 0.0f});
      // A quaternion and its negative describe the same rotation, so the absolute dot product is
      // compared with 1.
      EXPECT_NEAR(std::abs(glm::dot(sun->transform().LocalRotation(), expected)), 1.0f, 1e-5f);
    }
    EXPECT_EQ(Rushed(), c.bullets == 0) << "a hero without bullets tells the level at once";
  }
}

// Walks through targeting, a reach that comes too early, the touch itself and the delayed failure,
// all with the second weapon in use.
TEST_F(SecondPhaseTest, TheHeroFacesTheNearestEnemyAndOnlyASettledSecondPhaseFailsOnReach) {
  // Has to be stored before loading, because the loaded hero is expected to hold weapons[1]
  // straight away.
  engine::prefs::SetInt(game::keys::kUsingIndex, 1);
  LoadAndCollect();
  game::WeaponDisplay& weapon = *weapons[1];
  ASSERT_EQ(hero->CurrentWeapon(), &weapon);
  // The gun shows level 0 and its default magazine; the wreck's pieces start the other way round.
  weapon.levels[0]->gameObject().SetActive(true);
  weapon.levels[2]->gameObject().SetActive(true);
  game::DestroyedWeapon& broken = *hero->destroyedWeapons[1];
  broken.pieces[1]->SetActive(false);

  const glm::vec3 here = Hero().Position();
  Enemy(here + glm::vec3(7, 0, 0));                  // found first
  // At 1.5 units this is the closest body of all, so aiming elsewhere proves that the layer
  // filters it out.
  Enemy(here + glm::vec3(-1.5f, 0, 0), "DeadBody");  // a ragdoll is no target
  engine::GameObject& near = Enemy(here + glm::vec3(0, 0, 3));
  hero->SecondPhase();
  Seconds(0.2);
  EXPECT_EQ(hero->Target(), &near);
  // The target is 3 units ahead and the aim point 0.5 above its origin, which gives a direction of
  // about (0, 0.16, 0.99).
  const glm::vec3 aim = glm::normalize(glm::vec3(0, 0.5f, 3));
  EXPECT_NEAR(glm::distance(Hero().Forward(), aim), 0.0f, 1e-3f) << "half a unit above the enemy's origin";

  // Two units is close enough to count as a touch once the phase has settled; the position stays
  // the same when the flag is raised below.
  near.transform().SetPosition(here + glm::vec3(0, 0, 2));
  Seconds(1.5);
  EXPECT_EQ(Logged("PLAYER TOUCH ENEMY"), 0) << "the set-up has not finished";
  EXPECT_TRUE(weapon.gameObject().ActiveSelf());
  EXPECT_FALSE(Stopped());

  Level().isSecondStageSet = true;
  Frames(3);
  EXPECT_EQ(Logged("PLAYER TOUCH ENEMY"), 1);
  EXPECT_FALSE(weapon.gameObject().ActiveSelf());
  EXPECT_TRUE(broken.gameObject().ActiveSelf());
  EXPECT_FALSE(hero->destroyedWeapons[0]->gameObject().ActiveSelf()) << "only the current weapon's wreck";
  // The wreck copies what the gun shows at the moment of the touch: level 0 is visible, so piece 0
  // stays on. Piece 2 goes off because SecondPhase had already hidden that level.
  EXPECT_TRUE(broken.pieces[0]->ActiveSelf());
  EXPECT_FALSE(broken.pieces[1]->ActiveSelf());
  EXPECT_FALSE(broken.pieces[2]->ActiveSelf()) << "the default magazine went with the second phase";
  EXPECT_TRUE(Stopped());
  // At most 3 + 54 frames have passed since the touch, or 0.95 s. The next wait brings it to at
  // least 63 frames, or 1.05 s, so the two checks enclose the one-second delay.
  Seconds(0.9);
  EXPECT_EQ(Failures(), 0);
  Seconds(0.15);
  EXPECT_EQ(Failures(), 1) << "one second after the touch";
  // A further second with the enemy still in reach shows that the touch and the failure each
  // happen once.
  Seconds(1.0);
  EXPECT_EQ(Logged("PLAYER TOUCH ENEMY"), 1) << "the check ended";
  EXPECT_EQ(Failures(), 1);
}

// Two types are interleaved so that picking by type and picking by list position give different
// results.
TEST_F(SecondPhaseTest, ShotsTakeEachTypesBulletsInCollectionOrderAndTheLastOneEndsTheAmmunition) {
  // A1, B1, A2.
  pickups = {PickupSetup{0, {0, 0, 0}}, PickupSetup{2, {3, 0, 0}, true}, PickupSetup{0, {6, 0, 0}}};
  LoadAndCollect();
  ASSERT_EQ(hero->pickedUpBulletTypes.size(), 3u);
  engine::GameObject& enemy = Enemy(Hero().Position() + glm::vec3(0, 0, 10));
  hero->SecondPhase();
  // A shot without a target is held back, so the hero is given time to find the enemy before
  // firing.
  Frames(2);
  ASSERT_EQ(hero->Target(), &enemy);
  game::BulletTypeSO& a = types[0];
  game::BulletTypeSO& b = types[2];

  // Takes A1, the first bullet of this type, and closes the gap: the list goes from A1, B1, A2 to
  // B1, A2.
  hero->Fire(a);
  EXPECT_TRUE(heroAnimator->IsTriggerSet("Fire"));
  EXPECT_TRUE(Trailing(0));
  EXPECT_FALSE(Trailing(2));
  ASSERT_EQ(hero->pickedUpBulletTypes.size(), 2u);
  EXPECT_EQ(hero->pickedUpBulletTypes[0].Get(), &Pickup(1));
  EXPECT_EQ(hero->pickedUpBulletTypes[1].Get(), &Pickup(2));
  EXPECT_EQ(hero->CurrentWeapon()->currentMagazine.Get(), Pickup(0).placedMagazine.Get()) << "the first shot loads";
  ExpectCountsMatchBullets();
  Frames(20);

  // B1 now stands at the front, but the shot asks for the other type, so it skips B1 and takes A2.
  hero->Fire(a);
  EXPECT_TRUE(Trailing(2));
  EXPECT_FALSE(Trailing(1));
  ASSERT_EQ(hero->pickedUpBulletTypes.size(), 1u);
  EXPECT_EQ(hero->pickedUpBulletTypes[0].Get(), &Pickup(1));
  ExpectCountsMatchBullets();
  EXPECT_FALSE(Rushed()) << "bullets remain";
  EXPECT_TRUE(hero->Enabled());
  Frames(20);

  hero->Fire(b);
  EXPECT_TRUE(hero->pickedUpBulletTypes.empty());
  ExpectCountsMatchBullets();
  EXPECT_TRUE(Rushed());
  // The rush triples the acceleration, here from 6 to 18.
  EXPECT_FLOAT_EQ(watcherAgent->acceleration, 3.0f * kWatcherAcceleration);
  EXPECT_FALSE(hero->Enabled());

  // A disabled hero keeps checking for enemies.
  Level().isSecondStageSet = true;
  // The distance of 1.5 is inside the reach that counted as a touch at 2 units in the test above.
  enemy.transform().SetPosition(Hero().Position() + glm::vec3(0, 0, 1.5f));
  Frames(4);
  EXPECT_EQ(Logged("PLAYER TOUCH ENEMY"), 1);
  Seconds(1.1);
  EXPECT_EQ(Failures(), 1);
}

// A refused shot must change nothing, or the bullet would be lost. It is tried before any enemy
// exists and after the target is destroyed, and then the same bullet is fired at a new enemy.
TEST_F(SecondPhaseTest, WithNothingToAimAtTheShotIsHeldBackAndTheBulletStaysCollected) {
  pickups = {PickupSetup{0, {0, 0, 0}}};
  LoadAndCollect();
  hero->SecondPhase();
  Frames(2);
  game::BulletTypeSO& a = types[0];
  // The ASSERT inside leaves only this lambda, not the test, and needs it to return void. The
  // trace names the failing situation.
  const auto heldBack = [&](const char* when) {
    SCOPED_TRACE(when);
    hero->Fire(a);
    EXPECT_EQ(a.collectedCount, 1);
    ASSERT_EQ(hero->pickedUpBulletTypes.size(), 1u);
    EXPECT_FALSE(Trailing(0));
    EXPECT_FALSE(heroAnimator->IsTriggerSet("Fire"));
    EXPECT_FALSE(hero->CurrentWeapon()->currentMagazine);
    EXPECT_FALSE(Rushed());
    EXPECT_TRUE(hero->Enabled());
  };
  heldBack("no enemy found yet");

  engine::GameObject& first = Enemy(Hero().Position() + glm::vec3(0, 0, 8));
  Frames(3);
  ASSERT_EQ(hero->Target(), &first);
  // The target is destroyed while the hero is aiming at it, and Target() must then give null
  // instead of the old object.
  runtime->ActiveScene()->Destroy(first);
  Frames(3);
  EXPECT_EQ(hero->Target(), nullptr);
  heldBack("the enemy aimed at is gone");

  Enemy(Hero().Position() + glm::vec3(0, 0, 8));
  Frames(3);
  // The shot that was refused twice now goes through, which shows the bullet had stayed usable. It
  // is also the last one, so the enemies rush.
  hero->Fire(a);
  EXPECT_TRUE(Trailing(0));
  EXPECT_EQ(a.collectedCount, 0);
  EXPECT_TRUE(hero->pickedUpBulletTypes.empty());
  EXPECT_TRUE(Rushed());
}

}  // namespace
