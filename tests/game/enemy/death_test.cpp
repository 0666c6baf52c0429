// Explosions and death: the survivor of a blast, the kill counted once and the ragdoll thrown, killing blows
// that meet in one physics step, what a death leaves behind, and items falling off.
#include <gtest/gtest.h>

#include <cmath>

#include "enemy_scene.h"
#include "engine/anim/character_joint.h"
#include "engine/render/mesh_library.h"
#include "engine/ui/image.h"
#include "game/enemy/enemy_item_display.h"

namespace {

using enemy_test::EnemyScene;
using engine::anim::HumanBone;
namespace ph = engine::physics;

// A trigger that hands its projectile to every enemy it touches, as a bullet in flight or a growing blast does.
class Striker : public engine::Cloneable<Striker> {
 public:
  engine::Ref<game::ProjectileDisplay> projectile;
  bool explosion = false;
  std::vector<bool> results;

 protected:
  // Contacts are dropped unless the other object is tagged as an enemy and carries an EnemyDisplay
  // itself. Only direct hits record a result, so the size of the list also tells how many direct
  // hits were delivered.
  void OnTriggerEnter(const engine::Contact& contact) override {
    if (contact.OtherTag() != "Enemy" || !projectile) return;
    auto* enemy = contact.otherObject->GetComponent<game::EnemyDisplay>();
    if (!enemy) return;
    if (explosion)
      enemy->TakeExplodeDamage(*projectile);
    else
      results.push_back(enemy->TakeDamage(*projectile));
  }
};

class DeathTest : public EnemyScene {
 protected:
  // Places a trigger sphere of radius 0.6 one unit above the enemy's origin, so it overlaps the
  // enemy from the start and reports its contact once physics steps. The projectile and the kind
  // of hit are set before any frame runs, so the handler finds them ready.
  Striker& Strike(game::ProjectileDisplay& projectile, bool explosion) {
    engine::GameObject& o = Scene().CreateObject("Striker");
    o.transform().SetPosition(Enemy().transform().Position() + glm::vec3(0.0f, 1.0f, 0.0f));
    o.AddComponent<ph::SphereCollider>(0.6f).SetTrigger(true);
    auto& s = o.AddComponent<Striker>();
    s.projectile = &projectile;
    s.explosion = explosion;
    return s;
  }
  // Call this only once the ragdoll exists: the body pointer is used without a check, and a living
  // enemy's ragdoll is empty.
  glm::vec3 HipsVelocity() const { return Enemy().BodyRagdoll().SpineParentBody()->Velocity(); }
  // Counts the rigidbodies on the enemy's root and on the objects below it. Items that have fallen
  // off no longer have a parent, so their bodies are not included.
  int Bodies() const {
    int n = static_cast<int>(Enemy().gameObject().GetComponents<ph::Rigidbody>().size());
    for (const auto& object : Scene().Objects())
      if (object && object->transform().IsChildOf(Enemy().transform()))
        n += static_cast<int>(object->GetComponents<ph::Rigidbody>().size());
    return n;
  }
};

TEST_F(DeathTest, AnExplosionThatDoesNotKillHurtsShowsTheBarAndTheEffectButNeitherPushesNorInterrupts) {
  Load();
  ActivateAndSettle(10.0f);
  // A credit of 3 makes a mix-up with direct hits visible: a direct hit of 4 would leave health at
  // 10 - 4 - 3 = 3 and the credit at 0, while the explosion must leave 6 and 3.
  Level().remainingPower = 3.0f;
  const float turning = Enemy().agent->angularSpeed;
  Enemy().TakeExplodeDamage(Shot(4.0f, Enemy().transform().Position(), true));

  EXPECT_FLOAT_EQ(Enemy().CurrentHealth(), 6.0f);
  EXPECT_FLOAT_EQ(Level().remainingPower, 3.0f) << "explosions neither spend nor feed the credit";
  EXPECT_EQ(DeathEffectsShown(), 1);
  ASSERT_TRUE(Enemy().characterCanvas);
  EXPECT_TRUE(Enemy().characterCanvas->gameObject().ActiveSelf());
  EXPECT_FALSE(Enemy().IsTakingDamage());
  EXPECT_FLOAT_EQ(Enemy().agent->angularSpeed, turning);
  EXPECT_TRUE(Enemy().BodyRagdoll().Empty());
  EXPECT_EQ(Level().KilledCount(), 0);
  // The fill is read after half a second, which gives the bar time to arrive at 6 / 10 = 0.6 and a
  // wrongly started damage animation time to show.
  Seconds(0.5);
  EXPECT_FLOAT_EQ(Enemy().characterCanvas->healthFillBar->FillAmount(), 0.6f);
  EXPECT_FALSE(Enemy().animator->IsInState("Damage"));
}

TEST_F(DeathTest, AnExplosionThatKillsCountsOnceAndThrowsTheBodyAsDoesEveryLaterOne) {
  Load();
  ActivateAndSettle(10.0f);
  // The blast lies 1.5 in front along +z and inside the shot's radius of 3, so a push away from it
  // has to give a negative z velocity.
  const glm::vec3 blast = Enemy().transform().Position() + glm::vec3(0.0f, 0.0f, 1.5f);
  Enemy().TakeExplodeDamage(Shot(12.0f, blast, true));

  EXPECT_TRUE(Enemy().IsDead());
  EXPECT_EQ(Level().KilledCount(), 1);
  // Has to be an ASSERT, since the lines after it use the hips body through a pointer.
  ASSERT_FALSE(Enemy().BodyRagdoll().Empty());
  EXPECT_EQ(Enemy().BodyRagdoll().SpineParentBody(), Enemy().BodyRagdoll().Body(HumanBone::Hips));
  // Read before any frame runs, so this is the throw itself, without gravity or collisions.
  const glm::vec3 thrown = HipsVelocity();
  EXPECT_GT(glm::length(thrown), 5.0f) << "the hips are thrown";
  EXPECT_GT(thrown.y, 0.0f) << "and lifted";
  EXPECT_LT(thrown.z, 0.0f) << "away from the blast";
  const int bodies = Bodies();
  const float hipsHeight = Bone(HumanBone::Hips).Position().y;
  Frames(10);
  EXPECT_GT(Bone(HumanBone::Hips).Position().y, hipsHeight + 1.0f) << "the body flies";

  Seconds(0.5);
  // Aimed from one unit on the -x side of where the body is now, since it has flown off since the
  // first blast. The push is then along +x, an axis the first blast did not use, so speed left
  // over from that one cannot pass for a second throw.
  Enemy().TakeExplodeDamage(
      Shot(12.0f, Enemy().BodyRagdoll().SpineParentBody()->WorldCenterOfMass() - glm::vec3(1.0f, 0.0f, 0.0f), true));
  EXPECT_EQ(Level().KilledCount(), 1) << "a dead enemy is not counted again";
  EXPECT_EQ(Bodies(), bodies) << "nor built again";
  // The death pool holds two effects, so a second one would have been free to appear and would
  // make this 2.
  EXPECT_EQ(DeathEffectsShown(), 1) << "nor shows the effect again";
  EXPECT_GT(HipsVelocity().x, 5.0f) << "but it is thrown again";

  // A dead enemy's direct hits change nothing and leave the projectile flying.
  Level().remainingPower = 1.0f;
  const float health = Enemy().CurrentHealth();
  game::ProjectileDisplay& shot = Shot(5.0f);
  EXPECT_FALSE(Enemy().TakeDamage(shot));
  EXPECT_TRUE(shot.gameObject().ActiveSelf());
  EXPECT_FLOAT_EQ(Enemy().CurrentHealth(), health);
  EXPECT_FLOAT_EQ(Level().remainingPower, 1.0f);
  // Two seconds of frames follow because a bad impulse or joint may turn positions into NaN or
  // infinity only some steps later.
  for (int i = 0; i < 120; ++i) {
    Frames(1);
    const glm::vec3 p = Bone(HumanBone::Hips).Position();
    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  }
}

TEST_F(DeathTest, KillingBlowsThatMeetInOnePhysicsStepKillOnce) {
  const struct Case {
    const char* what;
    bool firstExplodes, secondExplodes;
  } kCases[] = {
      {"two explosions", true, true},
      {"a direct hit and an explosion", false, true},
      {"an explosion and a direct hit", true, false},
      {"two direct hits", false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Load();
    ActivateAndSettle(5.0f);
    // Starting from no credit, whatever is there at the end comes from this one kill.
    Level().remainingPower = 0.0f;
    const glm::vec3 at = Enemy().transform().Position();
    // Both shots have power 6 against a health of 5, so either kills alone and a direct kill
    // leaves 1 over.
    game::ProjectileDisplay& first = Shot(6.0f, at, c.firstExplodes);
    game::ProjectileDisplay& second = Shot(6.0f, at, c.secondExplodes);
    Striker& a = Strike(first, c.firstExplodes);
    Striker& b = Strike(second, c.secondExplodes);
    // Both triggers already overlap the enemy, so their contacts come up in the same step. The
    // checks below count on the first striker's being handled first.
    Frames(3);

    EXPECT_TRUE(Enemy().IsDead());
    EXPECT_EQ(Level().KilledCount(), 1);
    // A ragdoll built twice, or a root body left in place, would push the number above one per
    // bone.
    EXPECT_EQ(Bodies(), static_cast<int>(engine::anim::kHumanBoneCount)) << "one per bone, the living body's gone";
    // If the explosion comes first, the direct hit finds the enemy dead and adds no credit. If the
    // direct hit comes first, its 6 - 5 = 1 stays, because the explosion after it does not touch
    // the credit.
    EXPECT_FLOAT_EQ(Level().remainingPower, c.firstExplodes ? 0.0f : 1.0f) << "one overkill, from a direct kill";
    // The second direct hit, if any, found the enemy dead: its projectile flies on.
    if (!c.secondExplodes) {
      // The hit must have been delivered and refused; without this check, an empty list would be
      // indexed on the next line.
      ASSERT_EQ(b.results.size(), 1u);
      EXPECT_FALSE(b.results[0]);
      EXPECT_TRUE(second.gameObject().ActiveSelf());
    }
    if (!c.firstExplodes) {
      EXPECT_EQ(a.results, std::vector<bool>{true});
    }
  }
}

TEST_F(DeathTest, ADeathDarkensLaysDownDropsAndLaterFadesTheBodyAway) {
  Load();
  ActivateAndSettle(10.0f);
  // Lets the enemy walk for a while first, so that the missing path and the disabled agent after
  // death are real changes.
  Seconds(1.0);
  game::EnemyDisplay& enemy = Enemy();
  engine::GameObject& root = enemy.gameObject();
  // The items have to be looked up before the kill, because afterwards they no longer hang from
  // the bones. The references stay good, since the items are detached and not destroyed.
  engine::Transform& helmet = *Bone(HumanBone::Head).Find("Helmet");
  engine::Transform& pack = *Bone(HumanBone::Chest).Find("Pack");
  const glm::vec3 helmetAt = helmet.Position();
  engine::GameObject& particleObject = enemy.hitParticle->gameObject();
  particleObject.SetActive(false);  // an inactive child keeps its layer
  const int particleLayer = particleObject.layer;

  // A hit of 20 against a health of 10 kills at once, and the checks up to the next Seconds call
  // run without a frame in between. They show what the death does immediately.
  EXPECT_TRUE(enemy.TakeDamage(Shot(20.0f)));
  EXPECT_TRUE(enemy.IsDead());
  EXPECT_FALSE(enemy.agent->Enabled());
  EXPECT_FALSE(enemy.agent->HasPath());
  EXPECT_FALSE(enemy.animator->Enabled());
  EXPECT_FALSE(enemy.capsuleCollider->Enabled());
  const int deadBody = ph::LayerIndex("DeadBody");
  EXPECT_EQ(root.layer, deadBody);
  for (HumanBone bone : engine::anim::kAllHumanBones) {
    SCOPED_TRACE(std::string(engine::anim::HumanBoneName(bone)));
    engine::GameObject& o = Bone(bone).gameObject();
    EXPECT_EQ(o.layer, deadBody);
    // Every bone but the hips must have a joint. One on the hips would tie the body to something
    // and hold it up.
    EXPECT_NE(o.GetComponent<ph::Rigidbody>(), nullptr);
    // The hips hang from nothing: the body is free to fall.
    EXPECT_EQ(o.GetComponent<engine::anim::CharacterJoint>() != nullptr, bone != HumanBone::Hips);
  }
  EXPECT_EQ(particleObject.layer, particleLayer);
  EXPECT_EQ(Level().KilledCount(), 1);

  // Both items fell off where they were, and are on the dead layer with it.
  for (engine::Transform* item : {&helmet, &pack}) {
    SCOPED_TRACE(item->gameObject().name);
    EXPECT_EQ(item->Parent(), nullptr);
    EXPECT_TRUE(item->gameObject().GetComponent<game::EnemyItemDisplay>()->isDropped);
    EXPECT_NE(item->gameObject().GetComponent<ph::MeshCollider>(), nullptr);
    EXPECT_EQ(item->gameObject().layer, deadBody);
  }
  // Exact equality is intended: no frame has run, so losing the parent must not have moved the
  // helmet in the world.
  EXPECT_EQ(helmet.Position(), helmetAt);

  const float headHeight = Bone(HumanBone::Head).Position().y;
  Seconds(1.0);
  EXPECT_LT(Bone(HumanBone::Head).Position().y, headHeight - 0.5f) << "the body collapses";
  for (const auto& body : enemy.bodyRenderers) {
    // After one second the colour is fully black while alpha is still 1, so darkening is over
    // before fading begins.
    EXPECT_EQ(body->MaterialFor(0)->color, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)) << "black after a second";
    EXPECT_FALSE(body->MaterialFor(0)->Transparent());
  }
  Seconds(4.5);  // 5.5 s after death
  EXPECT_TRUE(root.ActiveSelf());
  const float alpha = enemy.bodyRenderers[0]->MaterialFor(0)->color.a;
  // At 5.5 s the fade must be under way but unfinished, so alpha lies strictly between 0 and 1.
  // With the 0.6 s that follow, the end of the fade is pinned between 5.5 and 6.1 s.
  EXPECT_GT(alpha, 0.0f);
  EXPECT_LT(alpha, 1.0f);
  Seconds(0.6);
  EXPECT_FALSE(root.ActiveSelf()) << "faded away";
  EXPECT_EQ(enemy.bodyRenderers[0]->MaterialFor(0)->color.a, 0.0f);
  // Hiding the enemy's root hides everything below it, so the helmet stays visible only because it
  // was detached at death.
  EXPECT_TRUE(helmet.gameObject().ActiveInHierarchy()) << "dropped items stay";
  EXPECT_LT(helmet.Position().y, helmetAt.y) << "and fell";
}

TEST_F(DeathTest, AnItemDroppedTwiceIsLeftAsTheFirstDropLeftIt) {
  Load();
  ActivateAndSettle(10.0f);
  engine::Transform& head = Bone(HumanBone::Head);
  auto& item = head.Find("Helmet")->gameObject();
  const glm::vec3 at = item.transform().Position();
  auto& drop = *item.GetComponent<game::EnemyItemDisplay>();

  // Called directly on a living enemy's helmet, so the drop is tested without a death or a
  // ragdoll.
  drop.Drop();
  EXPECT_TRUE(drop.isDropped);
  EXPECT_EQ(item.transform().Parent(), nullptr);
  EXPECT_EQ(item.transform().Position(), at);
  ASSERT_EQ(item.GetComponents<ph::Rigidbody>().size(), 1u);
  ASSERT_EQ(item.GetComponents<ph::MeshCollider>().size(), 1u);
  // Velocity times mass gives back the impulse, so the limits below hold whatever the item weighs.
  // It is read before a frame runs, while gravity has not yet changed it.
  const glm::vec3 tossed = item.GetComponent<ph::Rigidbody>()->Velocity() * item.GetComponent<ph::Rigidbody>()->Mass();
  // The toss is (0, 2, 0) plus an offset no longer than 1, so the upward part is at least 2 - 1 =
  // 1. The small tolerance covers float rounding.
  EXPECT_GT(tossed.y, 1.0f - 1e-4f) << "2 up, give or take 1";
  EXPECT_LT(glm::distance(tossed, glm::vec3(0.0f, 2.0f, 0.0f)), 1.0f + 1e-4f);

  // Lets the item move away first, so that a second drop which put it back or tossed it again
  // would show in its position or velocity.
  Frames(5);
  const glm::vec3 now = item.transform().Position();
  const glm::vec3 velocity = item.GetComponent<ph::Rigidbody>()->Velocity();
  drop.Drop();
  EXPECT_EQ(item.GetComponents<ph::Rigidbody>().size(), 1u);
  EXPECT_EQ(item.GetComponents<ph::MeshCollider>().size(), 1u);
  EXPECT_EQ(item.transform().Position(), now);
  EXPECT_EQ(item.GetComponent<ph::Rigidbody>()->Velocity(), velocity);

  // It is shaped like its mesh, lands on the ground and rests there.
  EXPECT_EQ(item.GetComponent<ph::MeshCollider>()->Points().size(),
            engine::FindMesh(game::art::kEnemyHelmetMesh)->vertices.size());
  Seconds(3.0);
  const float restY = item.transform().Position().y;
  // The ground box is centred at -0.5 and 1 high, so its top is at 0. An item that fell through
  // would be far below this limit after three seconds.
  EXPECT_GT(restY, -0.6f) << "on the ground (the mesh reaches 0.53 above the item's origin)";
  // A single height cannot tell resting from falling slowly, so it is compared with a second one
  // half a second later.
  Seconds(0.5);
  EXPECT_NEAR(item.transform().Position().y, restY, 0.05f) << "no longer falling";

  // An item whose mesh is not loaded (a run that draws nothing) falls as a small cube.
  engine::GameObject& bare = Scene().CreateObject("Bare", &head);
  // This object has no mesh to take points from, so the collider must fall back to the 8 corners
  // of a cube.
  bare.AddComponent<game::EnemyItemDisplay>().Drop();
  ASSERT_NE(bare.GetComponent<ph::MeshCollider>(), nullptr);
  EXPECT_EQ(bare.GetComponent<ph::MeshCollider>()->Points().size(), 8u);
}

}  // namespace
