// Walking: an enemy that appears on the arena's baked navigation mesh waits a moment, then walks to the world
// origin with its legs striding; and what is left when the scene goes while its routines still wait.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "enemy_scene.h"

namespace {

using enemy_test::EnemyScene;
using engine::anim::HumanBone;

class WalkTest : public EnemyScene {
 protected:
  // How far the leg reaches forward (+) or back (-) in the enemy's own frame.
  float LegReach(HumanBone leg) const {
    const glm::vec3 down = Bone(leg).Rotation() * glm::vec3(0.0f, -1.0f, 0.0f);
    return glm::dot(down, Enemy().transform().Forward());
  }
};

TEST_F(WalkTest, AnEnemyOnTheBakedMeshWaitsAMomentThenWalksToTheOriginStriding) {
  placements = {{4.0f, 0.0f, 14.0f}};
  Load();
  Activate(10.0f);
  engine::nav::NavMeshAgent& agent = *Enemy().agent;
  ASSERT_TRUE(agent.IsOnNavMesh());
  Seconds(0.5);
  EXPECT_FALSE(Enemy().animator->GetBool("isWalking")) << "still waiting";
  EXPECT_FALSE(agent.HasPath());
  Seconds(0.2);
  EXPECT_TRUE(Enemy().animator->GetBool("isWalking"));
  ASSERT_TRUE(agent.HasPath());
  EXPECT_LT(glm::length(agent.Destination()), 0.05f) << "to the world origin";

  const glm::vec3 start = Enemy().transform().Position();
  Seconds(1.0);
  EXPECT_TRUE(Enemy().animator->IsInState("Walk"));
  // One stride: at the reach of the left leg forward, the right one is behind.
  float bestLeft = 0.0f, rightThen = 0.0f;
  for (int f = 0; f < 60; ++f) {
    Frames(1);
    if (LegReach(HumanBone::LeftUpperLeg) > bestLeft) {
      bestLeft = LegReach(HumanBone::LeftUpperLeg);
      rightThen = LegReach(HumanBone::RightUpperLeg);
    }
  }
  EXPECT_GT(bestLeft, 0.3f);
  EXPECT_LT(rightThen, -0.3f);

  Seconds(1.0);
  const glm::vec3 now = Enemy().transform().Position();
  const glm::vec3 toOrigin = glm::normalize(-start);
  EXPECT_GT(glm::dot(now - start, toOrigin), 3.0f) << "walked towards the origin";
  EXPECT_GT(glm::dot(Enemy().transform().Forward(), toOrigin), 0.9f) << "facing where it goes";
  EXPECT_NEAR(now.y, 0.0f, 0.1f) << "on the ground";
}

TEST_F(WalkTest, AnEnemyOffTheMeshStaysPutWithoutAPath) {
  placements = {{0.0f, 0.0f, 60.0f}};
  Load();
  ActivateAndSettle(10.0f);
  EXPECT_FALSE(Enemy().agent->HasPath());
  EXPECT_TRUE(Enemy().animator->GetBool("isWalking")) << "the bool is set all the same";
  Enemy().TakeDamage(Shot(1.0f));  // the reaction's steps are skipped too
  Seconds(1.0);
  EXPECT_FALSE(Enemy().agent->HasPath());
  EXPECT_EQ(Enemy().transform().Position(), glm::vec3(0.0f, 0.0f, 60.0f));
}

TEST_F(WalkTest, TheSceneGoesWhileEnemiesWaitToWalkFlinchAndFade) {
  placements = {{-3.0f, 0.0f, 12.0f}, {0.0f, 0.0f, 12.0f}, {3.0f, 0.0f, 12.0f}};
  Load();
  Activate(10.0f);
  Frames(1);
  Enemy(0).TakeDamage(Shot(1.0f));   // flinching, its bar filling, and not yet walking
  Enemy(1).TakeDamage(Shot(20.0f));  // dead, darkening and waiting to fade
  Enemy(2).TakeExplodeDamage(Shot(20.0f, Enemy(2).transform().Position(), true));
  Frames(2);
  runtime->Scenes().LoadScene(1);
  Seconds(7.0);
  EXPECT_EQ(runtime->ActiveScene()->Name(), "Empty");
  EXPECT_FALSE(game::LevelDisplay::instance);
}

TEST_F(WalkTest, WithoutTheGameManagerOrTheLevelControllerAnEnemyStillLivesAndDies) {
  const struct Case {
    const char* what;
    bool gameManager, level, barTemplate;
    const char* logged;
  } kCases[] = {
      {"no game manager", false, true, true, "no health bar"},
      {"no health-bar template", true, true, false, "no health bar"},
      {"no level controller", true, false, true, "the kill is not counted"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    engine::log::Clear();
    withGameManager = c.gameManager;
    withLevel = c.level;
    withBarTemplate = c.barTemplate;
    Load();
    ActivateAndSettle(10.0f);
    EXPECT_EQ(static_cast<bool>(Enemy().characterCanvas), c.gameManager && c.barTemplate);
    EXPECT_TRUE(Enemy().TakeDamage(Shot(4.0f)));
    EXPECT_FLOAT_EQ(Enemy().CurrentHealth(), 6.0f);
    Enemy().TakeExplodeDamage(Shot(7.0f, Enemy().transform().Position(), true));
    EXPECT_TRUE(Enemy().IsDead());
    EXPECT_FALSE(Enemy().BodyRagdoll().Empty());
    Seconds(7.0);
    EXPECT_FALSE(Enemy().gameObject().ActiveSelf());
    EXPECT_TRUE(engine::log::Contains(c.logged));
  }
}

}  // namespace
