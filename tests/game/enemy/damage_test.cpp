// Direct hits: the level's shared damage credit, the hit particle on every third hit, health from the moment
// an enemy appears, the damage reaction and what a stopped enemy does when hit.
#include <gtest/gtest.h>

#include "enemy_scene.h"

namespace {

using enemy_test::EnemyScene;

class DamageTest : public EnemyScene {};

TEST_F(DamageTest, ADirectHitSpendsAndFeedsTheLevelsDamageCredit) {
  const struct Case {
    const char* what;
    float health, power, multiplier, credit;
    float healthAfter, creditAfter;
    bool dies;
  } kCases[] = {
      // The worked example, at a multiplier of 1.
      {"health 10, hit 4, credit 3: the credit is spent", 10, 4, 1, 3, 3, 0, false},
      {"health 5, hit 4, credit 3: what the credit has left over stays", 5, 4, 1, 3, 0, 2, true},
      {"health 3, hit 5, no credit: the overkill becomes credit", 3, 5, 1, 0, -2, 2, true},
      // The rules around it.
      {"the credit exactly used up kills with nothing over", 10, 4, 1, 6, 0, 0, true},
      {"overkill with a credit: the credit grows by it", 3, 5, 1, 1, 0, 3, true},
      {"an exact kill without credit leaves none", 4, 4, 1, 0, 0, 0, true},
      {"the hero's multiplier scales the hit", 10, 3, 2, 0, 4, 0, false},
      {"the multiplier scales the overkill too", 5, 4, 2, 0, -3, 3, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    powerMultiplier = c.multiplier;
    Load();
    ActivateAndSettle(c.health);
    Level().remainingPower = c.credit;
    game::ProjectileDisplay& shot = Shot(c.power);

    EXPECT_TRUE(Enemy().TakeDamage(shot));
    EXPECT_FALSE(shot.gameObject().ActiveSelf()) << "the enemy takes the projectile out of the flight";
    EXPECT_FLOAT_EQ(Enemy().CurrentHealth(), c.healthAfter);
    EXPECT_FLOAT_EQ(Level().remainingPower, c.creditAfter);
    EXPECT_EQ(Enemy().IsDead(), c.dies);
    EXPECT_EQ(Level().KilledCount(), c.dies ? 1 : 0);
  }
}

TEST_F(DamageTest, TheFirstOfEveryThreeDirectHitsPlaysTheHitParticle) {
  Load();
  ActivateAndSettle(1000.0f);
  engine::ParticleSystem& particle = *Enemy().hitParticle;
  std::vector<int> playsAfterHit;
  for (int hit = 1; hit <= 8; ++hit) {
    Enemy().TakeDamage(Shot(1.0f));
    playsAfterHit.push_back(particle.PlayCount());
  }
  EXPECT_EQ(playsAfterHit, (std::vector<int>{1, 1, 1, 2, 2, 2, 3, 3})) << "hits 1, 4 and 7";

  // Without a particle the count goes on all the same.
  Enemy().hitParticle = nullptr;
  Enemy().TakeDamage(Shot(1.0f));
  Enemy().hitParticle = &particle;
  Enemy().TakeDamage(Shot(1.0f));
  EXPECT_EQ(particle.PlayCount(), 4) << "hit 10 plays again";
}

TEST_F(DamageTest, HealthIsFullFromActivationAndTheStartOfTheWalkDoesNotHealAWound) {
  Load();
  Activate(10.0f);
  EXPECT_FLOAT_EQ(Enemy().CurrentHealth(), 10.0f) << "full before the first frame";
  Frames(1);
  EXPECT_TRUE(Enemy().TakeDamage(Shot(4.0f)));
  EXPECT_FALSE(Enemy().IsDead()) << "an early hit does not kill an enemy that just appeared";
  EXPECT_FLOAT_EQ(Enemy().CurrentHealth(), 6.0f);
  Seconds(1.0);
  EXPECT_FLOAT_EQ(Enemy().CurrentHealth(), 6.0f) << "the walk starts but the wound stays";
  EXPECT_TRUE(Enemy().animator->GetBool("isWalking"));

  // An unhurt enemy takes up a share given to it before it starts walking.
  Enemy(0).gameObject().SetActive(false);
  Enemy(0).gameObject().SetActive(true);
  EXPECT_FLOAT_EQ(Enemy().CurrentHealth(), 10.0f) << "shown again: full again";
  Enemy().maxHealth = 12.0f;
  Seconds(0.7);
  EXPECT_FLOAT_EQ(Enemy().CurrentHealth(), 12.0f);
}

TEST_F(DamageTest, AHitStepsTheEnemyBackAndFlinchesOnceThenItWalksOn) {
  Load();
  ActivateAndSettle(100.0f);
  Seconds(1.0);
  engine::nav::NavMeshAgent& agent = *Enemy().agent;
  const float turning = agent.angularSpeed;
  const glm::vec3 at = Enemy().transform().Position();

  Enemy().TakeDamage(Shot(1.0f));
  EXPECT_TRUE(Enemy().IsTakingDamage());
  EXPECT_FLOAT_EQ(agent.angularSpeed, turning / 100.0f);
  EXPECT_LT(glm::distance(agent.Destination(), at - 0.1f * Enemy().transform().Forward()), 0.05f)
      << "a short step back";
  Frames(1);
  EXPECT_TRUE(Enemy().animator->IsInState("Damage"));

  Seconds(0.1);
  Enemy().TakeDamage(Shot(1.0f));  // during the reaction: no second one
  EXPECT_FLOAT_EQ(agent.angularSpeed, turning / 100.0f);

  Seconds(0.25);  // 0.3 s after the first hit
  EXPECT_FLOAT_EQ(agent.angularSpeed, turning);
  EXPECT_LT(glm::length(agent.Destination()), 0.05f) << "back on the way to the origin";
  EXPECT_TRUE(Enemy().IsTakingDamage());
  Seconds(0.5);
  EXPECT_FALSE(Enemy().IsTakingDamage());
  Enemy().TakeDamage(Shot(1.0f));
  EXPECT_TRUE(Enemy().IsTakingDamage()) << "the next hit reacts again";

  // Taken out of the scene in the middle of it, the enemy comes back turning as before.
  Enemy().gameObject().SetActive(false);
  Enemy().gameObject().SetActive(true);
  EXPECT_FALSE(Enemy().IsTakingDamage());
  EXPECT_FLOAT_EQ(agent.angularSpeed, turning);
}

TEST_F(DamageTest, AnEnemyStoppedForGoodStaysStillWhenHit) {
  Load();
  ActivateAndSettle(100.0f);
  Level().StopEnemies();
  EXPECT_FALSE(Enemy().animator->GetBool("isWalking"));
  EXPECT_EQ(Enemy().agent->speed, 0.0f);
  Enemy().TakeDamage(Shot(1.0f));
  Seconds(1.0);
  EXPECT_FALSE(Enemy().animator->GetBool("isWalking")) << "a flinch does not start it walking on the spot";
  EXPECT_FALSE(Enemy().IsTakingDamage());
}

}  // namespace
