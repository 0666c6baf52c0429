// The built-in player's choices: where to go, and which drag gets the hero there.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/scene.h"
#include "game/bot/steering.h"
#include "game/core/game_manager.h"
#include "game/level/level_display.h"
#include "game/magazine/pickup_display.h"
#include "game/player/player.h"

namespace {

// Asks the steering code for its decisions without running a frame. The scene tests place pickups
// on the ground around a hero at its default position, call Awaken so that the level display
// gathers them, and read the aim that ChooseAim returns, which is empty when no pickup qualifies.
// The drag test needs no scene: it sends DragFor's result back through the joystick's rotation and
// compares directions.
class BotSteeringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    open.itemIndex = 0;
    locked.itemIndex = 1;
    locked.levelToUnlock = 1;
    auto& gm = scene.CreateObject("GameManager").AddComponent<game::GameManager>();
    engine::GameObject& heroObject = scene.CreateObject("Player");
    gm.player = &heroObject.AddComponent<game::Player>();
    scene.CreateObject("LevelDisplay").AddComponent<game::LevelDisplay>();  // gathers the pickups on Awaken
  }
  // Has to run before Awaken to be gathered; the returned reference lets a test change the pickup
  // afterwards.
  game::PickupDisplay& Pickup(glm::vec3 at, game::BulletTypeSO& type) {
    engine::GameObject& o = scene.CreateObject("pickup");
    o.tag = "Pickable";
    o.transform().SetPosition(at);
    auto& p = o.AddComponent<game::PickupDisplay>();
    p.bulletTypeSo = &type;
    p.isActive = true;
    return p;
  }
  engine::Scene scene{"bot"};
  game::BulletTypeSO open, locked;
};

TEST_F(BotSteeringTest, GoesForTheNearestPickupTheHeroCanCollect) {
  Pickup({0, 0.4f, 9}, open);
  game::PickupDisplay& near = Pickup({3, 0.4f, 4}, open);
  Pickup({1, 0.4f, 1}, locked);  // nearer, but locked
  game::PickupDisplay& taken = Pickup({0, 0.4f, 2}, open);
  scene.Awaken();
  // Set after gathering, so the choice itself has to skip it. At distance 2 it would otherwise
  // beat the expected pickup at distance 5 (3 across, 4 ahead).
  taken.isPicked = true;
  const auto aim = game::bot::ChooseAim();
  ASSERT_TRUE(aim);
  // The target lies on the ground: the pickup's height of 0.4 is dropped.
  EXPECT_EQ(aim->target, glm::vec3(3, 0, 4));
  EXPECT_NEAR(glm::length(aim->direction), 1.0f, 1e-5f);
  (void)near;
}

TEST_F(BotSteeringTest, StepsAroundALockedPickupOnTheWay) {
  Pickup({0, 0.4f, 10}, open);
  Pickup({0.3f, 0.4f, 5}, locked);  // almost on the straight line, a little to the right
  scene.Awaken();
  const auto aim = game::bot::ChooseAim();
  ASSERT_TRUE(aim);
  EXPECT_LT(aim->direction.x, -0.1f) << "goes round on the left, away from it";
  EXPECT_GT(aim->direction.z, 0.0f) << "still heads for the target";
}

TEST_F(BotSteeringTest, NothingLeftMeansNoAim) {
  Pickup({0, 0.4f, 5}, locked);
  scene.Awaken();
  EXPECT_FALSE(game::bot::ChooseAim());
}

TEST(BotDragTest, TheDragTurnsBackIntoTheWantedGroundDirection) {
  for (const float heading : {0.0f, 90.0f, 200.0f, -45.0f}) {
    for (const glm::vec3 want : {glm::vec3(1, 0, 0), glm::normalize(glm::vec3(-1, 0, 2)), glm::vec3(0, 0, -1)}) {
      // With heading 90 and want +X the drag is (0, 100), since the turn takes +Z to +X.
      const glm::vec2 drag = game::bot::DragFor(want, heading, 100.0f);
      EXPECT_NEAR(glm::length(drag), 100.0f, 1e-3f);
      // What the joystick does with a drag: turn (x, 0, y) by the camera heading.
      const glm::vec3 got = glm::angleAxis(glm::radians(heading), glm::vec3(0, 1, 0)) * glm::vec3(drag.x, 0.0f, drag.y);
      EXPECT_NEAR(glm::dot(glm::normalize(got), want), 1.0f, 1e-4f) << heading;
    }
  }
}

}  // namespace
