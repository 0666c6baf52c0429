// Explosions against real enemies: the blast that kills counts the kill once
// and throws the ragdoll; every later blast that reaches the body throws it
// again, once per blast, without counting it again.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "projectile_scene.h"

namespace projectile_test {
namespace {

constexpr char kUncounted[] = "died with no level controller in the scene; the kill is not counted";

class ExplosionTest : public ProjectileScene {
 protected:
  int Deaths() const {
    int n = 0;
    for (const auto& e : engine::log::Entries())
      if (e.message.find(kUncounted) != std::string::npos) ++n;
    return n;
  }
  // Fires an explosive at `target` and waits for its blast to end.
  game::ProjectileDisplay& Blast(engine::Transform& target) {
    game::ProjectileDisplay& shot = Shoot(explosive, target);
    EXPECT_GE(FramesUntil([&] { return !shot.gameObject().ActiveSelf(); }), 0) << "the blast ended";
    return shot;
  }
};

TEST_F(ExplosionTest, KillsOnceThrowsTheBodyAndThrowsItAgainLater) {
  enemyPositions = {{0.0f, 0.0f, 6.0f}};
  enemyHealth = 2.0f;  // one explosive (power 3) kills
  explosive.explodeRadius = 8.0f;
  Load();
  game::EnemyDisplay& enemy = *enemies[0];
  Blast(enemy.transform());
  ASSERT_TRUE(enemy.IsDead());
  EXPECT_EQ(Deaths(), 1);
  engine::physics::Rigidbody* hips = enemy.BodyRagdoll().SpineParentBody();
  ASSERT_NE(hips, nullptr) << "the body fell as a ragdoll";

  Frames(150);  // the body comes to rest
  const glm::vec3 resting = hips->transform().Position();
  EXPECT_LT(resting.y, 0.6f) << "it lies on the ground";
  engine::Transform& where = Mark(resting);
  game::ProjectileDisplay& second = Blast(where);
  EXPECT_EQ(second.ExplodeHits(), 1) << "a body with many bones is reached once per blast";
  EXPECT_EQ(Deaths(), 1) << "the dead enemy is not counted again";
  EXPECT_GT(glm::length(hips->transform().Position() - resting), 0.5f) << "the later blast threw the body";
}

TEST_F(ExplosionTest, ASurvivorIsHurtButNeitherPushedNorDead) {
  enemyPositions = {{0.0f, 0.0f, 6.0f}};
  enemyHealth = 10.0f;
  explosive.explodeRadius = 8.0f;
  Load();
  game::EnemyDisplay& enemy = *enemies[0];
  Blast(enemy.transform());
  EXPECT_FALSE(enemy.IsDead());
  EXPECT_FLOAT_EQ(enemy.CurrentHealth(), 7.0f);
  EXPECT_EQ(enemy.BodyRagdoll().SpineParentBody(), nullptr) << "no ragdoll for a survivor";
  EXPECT_EQ(Deaths(), 0);
}

}  // namespace
}  // namespace projectile_test
