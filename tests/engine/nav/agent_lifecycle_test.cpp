// When agents are in the crowd: joining on activation (also late, also as
// copies of a template), leaving when disabled, surviving a re-bake, and
// baked and moved by the frame loop itself.
#include <gtest/gtest.h>

#include <vector>

#include "engine/runtime/runtime.h"
#include "engine/scene/scene_manager.h"
#include "nav_field.h"

namespace {

using nav_test::Box;
using nav_test::Flat;
using nav_test::NavLogLines;

constexpr glm::vec3 kOrigin{0.0f};

class AgentLifecycleTest : public nav_test::NavField {};

TEST_F(AgentLifecycleTest, AgentActivatedLaterJoinsOnTheNearestMeshPointAndWalks) {
  AddField();
  engine::GameObject& phaseTwo = scene_.CreateObject("phase two");
  // The parent is switched off before the agent is added beneath it, so Start finds the agent
  // inactive and it stays out of the crowd.
  phaseTwo.SetActive(false);
  auto& agent = AddAgent({6.0f, 1.5f, 6.0f}, &phaseTwo.transform());
  Start();
  Run(30);
  EXPECT_FALSE(agent.IsOnNavMesh());
  EXPECT_EQ(Mesh().AgentCount(), 0);

  phaseTwo.SetActive(true);
  // No frame runs between the activation and this check: joining happens inside SetActive.
  ASSERT_TRUE(agent.IsOnNavMesh());
  EXPECT_EQ(Mesh().AgentCount(), 1);
  EXPECT_NEAR(agent.transform().Position().y, 0.0f, 0.1f) << "placed on the mesh below it";
  ASSERT_TRUE(agent.SetDestination(kOrigin));
  // SecondsToArrive runs the frames itself; a result that is not positive means the agent did not
  // settle in time.
  EXPECT_GT(SecondsToArrive(agent), 0.0f);
  EXPECT_EQ(NavLogLines(), 0);
}

TEST_F(AgentLifecycleTest, AgentFarFromTheMeshLogsOnceAndStaysPut) {
  AddField();
  engine::GameObject& phaseTwo = scene_.CreateObject("phase two");
  phaseTwo.SetActive(false);
  const glm::vec3 far{60.0f, 0.0f, 60.0f};
  auto& agent = AddAgent(far, &phaseTwo.transform());
  Start();
  // Activation is where the agent looks for the mesh, finds none near enough and logs. The 60
  // frames after it must not repeat the line.
  phaseTwo.SetActive(true);
  Run(60);
  EXPECT_FALSE(agent.IsOnNavMesh());
  EXPECT_EQ(NavLogLines(), 1);
  EXPECT_TRUE(engine::log::Contains("too far from the navigation mesh"));
  // Compared exactly: an agent that could not join is not moved at all, not even in height.
  EXPECT_EQ(agent.transform().Position(), far);
  // Without a place on the mesh a destination is refused, and the refusal moves nothing.
  EXPECT_FALSE(agent.SetDestination(kOrigin));
  EXPECT_EQ(agent.transform().Position(), far);
}

// Disabled or inactive, an agent is out of the crowd: it keeps its place and forgets its path.
TEST_F(AgentLifecycleTest, DisabledOrInactiveAgentDoesNotMove) {
  AddField();
  Start();
  struct Case {
    const char* name;
    bool deactivateObject;
  };
  // The two cases walk in separate lanes, at x = -6 and x = 6.
  float lane = -6.0f;
  for (const Case c : {Case{"component disabled", false}, Case{"object inactive", true}}) {
    SCOPED_TRACE(c.name);
    auto& agent = AddAgent({lane, 0.0f, -12.0f}, nullptr, c.name);
    ASSERT_TRUE(agent.SetDestination({lane, 0.0f, 12.0f}));
    lane += 12.0f;
    Run(30);
    // One switch for both ways of taking an agent out, so the checks below are the same for both.
    auto setOn = [&](bool on) {
      if (c.deactivateObject)
        agent.gameObject().SetActive(on);
      else
        agent.SetEnabled(on);
    };
    setOn(false);
    // Read after switching off, so the comparison is exact and leaves no room for even one more
    // step.
    const glm::vec3 held = agent.transform().Position();
    Run(60);
    EXPECT_EQ(agent.transform().Position(), held);
    EXPECT_FALSE(agent.IsOnNavMesh());
    EXPECT_FALSE(agent.HasPath());
    EXPECT_EQ(glm::length(agent.Velocity()), 0.0f);

    // Back on, it joins where it is and stands until told where to go.
    agent.transform().SetPosition(held + glm::vec3(1.0f, 0.0f, 0.0f));
    setOn(true);
    EXPECT_TRUE(agent.IsOnNavMesh());
    // Joining may adjust the height to the mesh, so positions are compared on the ground plane
    // from here on. Standing still for 30 frames shows that the old destination did not come back.
    const glm::vec3 rejoined = agent.transform().Position();
    EXPECT_LT(Flat(rejoined, held + glm::vec3(1.0f, 0.0f, 0.0f)), 1e-3f);
    Run(30);
    EXPECT_LT(Flat(agent.transform().Position(), rejoined), 1e-3f);
    // Takes this agent out of the crowd again, so that the count after the loop can be 0.
    agent.gameObject().SetActive(false);
  }
  EXPECT_EQ(Mesh().AgentCount(), 0);
}

TEST_F(AgentLifecycleTest, CopiesOfATemplateAgentWalkOnTheirOwn) {
  // The template lives in a scene of its own kind, so its agent stays out of the crowd although it
  // is set up like the others.
  engine::Scene templates("templates", -1, engine::Scene::Kind::Templates);
  engine::GameObject& enemy = templates.CreateObject("enemy");
  auto& original = enemy.AddComponent<engine::nav::NavMeshAgent>();
  // Set before copying: the copies must take over these values, which the speed check and the
  // final distances rely on.
  original.speed = 5.0f;
  original.stoppingDistance = 0.5f;
  AddField();
  Start();

  std::vector<engine::nav::NavMeshAgent*> copies;
  for (float x : {-8.0f, 8.0f}) {
    engine::GameObject& copy = scene_.Instantiate(enemy);
    copy.transform().SetPosition({x, 0.0f, -10.0f});
    auto* agent = copy.GetComponent<engine::nav::NavMeshAgent>();
    // A position set on the transform is picked up when a frame runs; Warp places the agent on the
    // mesh at once and reports whether that worked.
    ASSERT_TRUE(agent->Warp(copy.transform().Position()));
    EXPECT_EQ(agent->speed, 5.0f);
    copies.push_back(agent);
  }
  EXPECT_EQ(Mesh().AgentCount(), 2);
  ASSERT_TRUE(copies[0]->SetDestination({-8.0f, 0.0f, 8.0f}));
  EXPECT_FALSE(copies[1]->HasPath()) << "the copies share nothing";
  ASSERT_TRUE(copies[1]->SetDestination({8.0f, 0.0f, 8.0f}));
  // The frames run here move both copies, so the second may be at its goal before it is waited
  // for.
  EXPECT_GT(SecondsToArrive(*copies[0]), 0.0f);
  EXPECT_GT(SecondsToArrive(*copies[1]), 0.0f);
  EXPECT_LE(Flat(copies[0]->transform().Position(), {-8.0f, 0.0f, 8.0f}), 0.5f);
  EXPECT_LE(Flat(copies[1]->transform().Position(), {8.0f, 0.0f, 8.0f}), 0.5f);
  EXPECT_FALSE(original.IsOnNavMesh()) << "a template never joins";

  // A copy of a live, arrived agent is a new agent: it stands where it is put, without a path.
  engine::GameObject& third = scene_.Instantiate(copies[0]->gameObject());
  auto* copy = third.GetComponent<engine::nav::NavMeshAgent>();
  EXPECT_TRUE(copy->IsOnNavMesh());
  EXPECT_FALSE(copy->HasPath());
  // The copy joined on being instantiated: the two walkers and this one make three.
  EXPECT_EQ(Mesh().AgentCount(), 3);
  ASSERT_TRUE(copy->Warp({0.0f, 0.0f, -10.0f}));
  // Destroy marks the object and FlushDestroyed carries it out, so the crowd is counted after the
  // flush.
  engine::Destroy(third);
  scene_.FlushDestroyed();
  EXPECT_EQ(Mesh().AgentCount(), 2);
  // The source of the copy keeps its place and path: removing the copy touched the copy's agent
  // alone.
  EXPECT_TRUE(copies[0]->IsOnNavMesh());
  EXPECT_TRUE(copies[0]->HasPath());
  EXPECT_LE(Flat(copies[0]->transform().Position(), {-8.0f, 0.0f, 8.0f}), 0.5f);
}

TEST_F(AgentLifecycleTest, DestroyedAgentLeavesTheCrowdAndTheOthersWalkOn) {
  AddField();
  auto& doomed = AddAgent({-5.0f, 0.0f, -12.0f}, nullptr, "doomed");
  auto& survivor = AddAgent({5.0f, 0.0f, -12.0f}, nullptr, "survivor");
  Start();
  ASSERT_TRUE(doomed.SetDestination(kOrigin));
  ASSERT_TRUE(survivor.SetDestination(kOrigin));
  // Half a second in, both agents are under way to the same point when one is destroyed.
  Run(30);
  engine::Destroy(doomed.gameObject());
  scene_.FlushDestroyed();
  EXPECT_EQ(Mesh().AgentCount(), 1);
  EXPECT_GT(SecondsToArrive(survivor), 0.0f);
}

// The crowd grows when more agents join than it was made for.
TEST_F(AgentLifecycleTest, ManyAgentsJoiningARunningSceneAllWalk) {
  AddField();
  Start();
  std::vector<engine::nav::NavMeshAgent*> agents;
  std::vector<float> startZ;
  for (int i = 0; i < 80; ++i) {
    // Four rows of 20, spaced 1.3 apart. Agent 79 has column 19 and row 3, so it starts at x = -13
    // + 24.7 = 11.7 and z = -13 + 3.9 = -9.1.
    const glm::vec3 start{-13.0f + static_cast<float>(i % 20) * 1.3f, 0.0f, -13.0f + static_cast<float>(i / 20) * 1.3f};
    agents.push_back(&AddAgent(start));
    startZ.push_back(start.z);
    // The goal has the agent's own x, so the walk runs along z and progress can be read from z
    // alone.
    ASSERT_TRUE(agents.back()->SetDestination({start.x, 0.0f, 12.0f}));
  }
  EXPECT_EQ(Mesh().AgentCount(), 80);
  Run(60);
  for (std::size_t i = 0; i < agents.size(); ++i) {
    EXPECT_TRUE(agents[i]->IsOnNavMesh()) << i;
    EXPECT_GT(agents[i]->transform().Position().z - startZ[i], 1.0f) << i;
  }
}

TEST_F(AgentLifecycleTest, ReBakingKeepsAgentsWalkingAndRoutesThemAroundNewObstacles) {
  AddField();
  auto& agent = AddAgent({0.0f, 0.0f, -12.0f});
  agent.stoppingDistance = 0.5f;
  Start();
  ASSERT_TRUE(agent.SetDestination(kOrigin));
  Run(30);
  // Kept to prove the bake below had an effect; with an unchanged mesh the rest of the test would
  // show nothing.
  const int polygonsBefore = Mesh().PolygonCount();
  // Covers x from -4 to 4 and z from -5.5 to -4.5, right across the straight line the agent is
  // walking.
  const Box wall{{0.0f, 1.0f, -5.0f}, {8.0f, 2.0f, 1.0f}};
  AddWall(wall);
  engine::nav::BakeScene(scene_);
  EXPECT_NE(Mesh().PolygonCount(), polygonsBefore) << "the mesh was replaced";
  EXPECT_TRUE(agent.IsOnNavMesh());
  // No new SetDestination is given: the destination has to survive the replacement of the mesh.
  EXPECT_TRUE(agent.HasPath());
  int inside = 0;
  // The callback runs during the walk and adds 1 for a position inside the wall, so a shortcut
  // through it shows even if the agent arrives.
  EXPECT_GT(SecondsToArrive(agent, 30.0f, [&] { inside += wall.Contains(agent.transform().Position()); }), 0.0f);
  EXPECT_EQ(inside, 0);
  EXPECT_LE(Flat(agent.transform().Position(), kOrigin), 0.5f);
}

TEST_F(AgentLifecycleTest, MovingTheObjectMovesTheAgentAlongTheMesh) {
  AddField();
  // Covers x from -1 to 1, so the push to x = -0.5 below asks for a place inside the wall.
  const Box wall{{0.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 2.0f}};
  AddWall(wall);
  auto& agent = AddAgent({-3.0f, 0.0f, 0.0f});
  Start();
  // A small push towards the wall ends at its edge; a jump far away places the agent there.
  agent.transform().SetPosition({-0.5f, 0.0f, 0.0f});
  Run(1);
  EXPECT_FALSE(wall.Contains(agent.transform().Position()));
  EXPECT_LT(agent.transform().Position().x, -1.0f);
  agent.transform().SetPosition({9.0f, 3.0f, 9.0f});
  Run(1);
  // The jump started at height 3, but the horizontal place is kept and the height comes from the
  // mesh.
  EXPECT_LT(Flat(agent.transform().Position(), {9.0f, 0.0f, 9.0f}), 1e-3f);
  EXPECT_NEAR(agent.transform().Position().y, 0.0f, 0.1f);
  EXPECT_TRUE(agent.IsOnNavMesh());
  // Pulled down (as gravity on its body would) while it stands still: the mesh sets the height again.
  agent.transform().SetPosition({9.0f, -0.7f, 9.0f});
  Run(1);
  EXPECT_NEAR(agent.transform().Position().y, 0.0f, 0.1f);
}

// The frame loop bakes a scene after its builder and before its hooks, then moves agents every frame.
class WalkToOrigin : public engine::Cloneable<WalkToOrigin> {
 public:
  // Keeps the answer SetDestination gave in OnStart. It can be true only if the mesh was baked by
  // then.
  bool accepted = false;

 protected:
  void OnStart() override {
    accepted = gameObject().GetComponent<engine::nav::NavMeshAgent>()->SetDestination(kOrigin);
  }
};

TEST(NavFrameLoopTest, RuntimeBakesTheLevelAndMovesItsAgents) {
  // This test does not use the fixture, so it quiets and clears the log itself and turns the echo
  // back on at the end.
  engine::log::SetEcho(false);
  engine::log::Clear();
  auto build = [](engine::Scene& scene) {
    auto& field = scene.CreateObject("field").AddComponent<engine::nav::NavSurface>();
    field.size = {30.0f, 1.0f, 30.0f};
    // Centre -0.5 and height 1 put the top face at y = 0, the height at which the enemy is placed.
    field.centre = {0.0f, -0.5f, 0.0f};
    engine::GameObject& enemy = scene.CreateObject("enemy");
    enemy.transform().SetPosition({10.0f, 0.0f, 10.0f});
    enemy.AddComponent<engine::nav::NavMeshAgent>().stoppingDistance = 1.0f;
    enemy.AddComponent<WalkToOrigin>();
  };
  engine::Runtime runtime({{"level", build}}, 1.0f / 60.0f);
  runtime.Start(0);
  // 600 frames of 1/60 s are ten seconds, for a walk of about 14 units less the stopping distance
  // of 1.
  runtime.RunFrames(10 * 60);
  // The builder made the object inside the runtime, so it is looked up by name.
  engine::GameObject* enemy = runtime.ActiveScene()->FindByName("enemy");
  ASSERT_NE(enemy, nullptr);
  EXPECT_TRUE(enemy->GetComponent<WalkToOrigin>()->accepted) << "the mesh was there when the hooks ran";
  EXPECT_LE(Flat(enemy->transform().Position(), kOrigin), 1.0f);
  EXPECT_EQ(NavLogLines(), 0);
  engine::log::SetEcho(true);
}

}  // namespace
