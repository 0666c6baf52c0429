// Bad values given to agents are refused with one log line; nothing crashes
// and the agent keeps working with what it had.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "nav_field.h"

namespace {

using nav_test::Flat;
using nav_test::NavLogLines;

// Gives agents unusable destinations, tuning values and positions and checks that each is answered
// by one log line while the agent stays usable. The table test lets an agent walk first, spoils
// one thing, then compares the distance left with the one measured just before. The other tests
// cover joining at a NaN position, frame times that are not positive and finite, and a scene where
// nothing was baked. Log counts are totals since the last clear, so where it is cleared matters.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

class AgentBadInputTest : public nav_test::NavField {};

TEST_F(AgentBadInputTest, RefusedWithOneLogLineAndTheAgentWalksOn) {
  using engine::nav::NavMeshAgent;
  struct Case {
    const char* name;
    std::function<void(NavMeshAgent&)> act;
    const char* says;
  };
  const Case cases[] = {
      {"destination NaN",
       [](NavMeshAgent& a) {
         EXPECT_FALSE(a.SetDestination({kNaN, 0, 0}));
       },
       "not finite"},
      {"destination infinite",
       [](NavMeshAgent& a) {
         EXPECT_FALSE(a.SetDestination({0, 0, -kInf}));
       },
       "not finite"},
      {"destination off the mesh",
       [](NavMeshAgent& a) {
         EXPECT_FALSE(a.SetDestination({100, 0, 100}));
       },
       "no point of the navigation mesh is near"},
      {"destination far above",
       [](NavMeshAgent& a) {
         // This point lies over the middle of the field, so only its height can make it fail.
         EXPECT_FALSE(a.SetDestination({0, 40, 0}));
       },
       "no point of the navigation mesh is near"},
      {"negative speed", [](NavMeshAgent& a) { a.speed = -1.0f; }, "speed"},
      {"speed NaN", [](NavMeshAgent& a) { a.speed = kNaN; }, "speed"},
      {"negative acceleration", [](NavMeshAgent& a) { a.acceleration = -8.0f; }, "acceleration"},
      {"negative radius", [](NavMeshAgent& a) { a.radius = -0.5f; }, "radius"},
      {"infinite angular speed", [](NavMeshAgent& a) { a.angularSpeed = kInf; }, "angular speed"},
      {"negative stopping distance", [](NavMeshAgent& a) { a.stoppingDistance = -1.0f; }, "stopping distance"},
      {"warp to NaN",
       [](NavMeshAgent& a) {
         EXPECT_FALSE(a.Warp({kNaN, kNaN, kNaN}));
       },
       "not finite"},
      {"object moved to NaN",
       [](NavMeshAgent& a) {
         a.transform().SetPosition({kNaN, 0, 0});
       },
       "not finite"},
  };
  AddField();
  Start();
  // Twelve cases spaced 2 units apart take the lanes from x = -13 to x = 9, inside the field's
  // half width of 15.
  float lane = -13.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& agent = AddAgent({lane, 0.0f, -12.0f}, nullptr, c.name);
    const glm::vec3 destination{lane, 0.0f, 12.0f};
    lane += 2.0f;
    ASSERT_TRUE(agent.SetDestination(destination));
    Run(20);
    const float before = Flat(agent.transform().Position(), destination);
    // Cleared after the warm-up walk, so the count below belongs to the bad value alone.
    engine::log::Clear();
    c.act(agent);
    Run(60);
    // A bad value must not be reported again on each of the 60 frames.
    EXPECT_EQ(NavLogLines(), 1);
    EXPECT_TRUE(engine::log::Contains(c.says));
    EXPECT_TRUE(agent.IsOnNavMesh());
    EXPECT_TRUE(agent.HasPath()) << "the old destination stays";
    EXPECT_TRUE(Finite(agent.transform().Position()));
    // The tuning fields are written directly, so the bad value can only be noticed during an
    // update. NaN fails this comparison too, so the NaN speed must have been replaced as well.
    EXPECT_GE(agent.speed, 0.0f);
    EXPECT_GE(agent.radius, 0.0f);
    EXPECT_LT(Flat(agent.transform().Position(), destination), before - 2.0f) << "it walked on";
    agent.gameObject().SetActive(false);
  }
}

TEST_F(AgentBadInputTest, AgentJoiningAtANonFinitePositionStaysOffTheMesh) {
  AddField();
  Start();
  // Added after Start, so this agent joins a scene that is already baked and awake.
  auto& agent = AddAgent({kNaN, 0.0f, 0.0f});
  Run(10);
  EXPECT_FALSE(agent.IsOnNavMesh());
  EXPECT_EQ(NavLogLines(), 1);
  EXPECT_FALSE(agent.SetDestination({0.0f, 0.0f, 0.0f}));
  // The ten frames gave one line between them; the refused destination adds its own.
  EXPECT_EQ(NavLogLines(), 2);
}

TEST_F(AgentBadInputTest, FrameTimesThatAreNotPositiveMoveNothing) {
  AddField();
  auto& agent = AddAgent({0.0f, 0.0f, -10.0f});
  Start();
  ASSERT_TRUE(agent.SetDestination({0.0f, 0.0f, 10.0f}));
  Run(10);
  const glm::vec3 at = agent.transform().Position();
  // Calls UpdateScene directly because Run passes a fixed good time step. The position is then
  // compared exactly, so even a tiny move would fail.
  for (float dt : {0.0f, -1.0f / 60.0f, kNaN, kInf}) engine::nav::UpdateScene(scene_, dt);
  EXPECT_EQ(agent.transform().Position(), at);
  Run(10);
  EXPECT_GT(Flat(agent.transform().Position(), at), 0.1f) << "and the next good frame walks on";
}

TEST_F(AgentBadInputTest, AgentInASceneWithoutAMeshSaysSoOnce) {
  auto& agent = AddAgent({0.0f, 0.0f, 0.0f});
  Start();
  Run(30);
  EXPECT_FALSE(agent.IsOnNavMesh());
  EXPECT_EQ(NavLogLines(), 1);
  EXPECT_TRUE(engine::log::Contains("has no navigation mesh"));
  EXPECT_FALSE(agent.SetDestination({0.0f, 0.0f, 5.0f}));
  EXPECT_EQ(agent.transform().Position(), glm::vec3(0.0f));
}

}  // namespace
