// Agents walking on a baked field: around obstacles, to a stop, at the speed,
// acceleration and turning rate they are given, and halted on request.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "nav_field.h"

namespace {

using nav_test::Box;
using nav_test::Flat;
using nav_test::kDt;

constexpr glm::vec3 kOrigin{0.0f};

class AgentWalkTest : public nav_test::NavField {};

TEST_F(AgentWalkTest, WalksAroundAWallToTheOriginAndStopsInsideItsStoppingDistance) {
  AddField();
  // Covers x from -4 to 4 and z from -6.75 to -5.25, so the straight way from the start to the
  // origin is blocked.
  const Box wall{{0.0f, 1.0f, -6.0f}, {8.0f, 2.0f, 1.5f}};
  AddWall(wall);
  auto& agent = AddAgent({0.0f, 0.0f, -12.0f});
  agent.stoppingDistance = 0.75f;
  Start();
  ASSERT_TRUE(agent.IsOnNavMesh());
  ASSERT_TRUE(agent.SetDestination(kOrigin));

  float widest = 0.0f;
  int inside = 0;
  // The callback samples the walk as it runs; the position at the end could not tell a detour from
  // a walk through the wall.
  const float seconds = SecondsToArrive(agent, 30.0f, [&] {
    const glm::vec3 p = agent.transform().Position();
    widest = std::max(widest, std::fabs(p.x));
    if (wall.Contains(p)) ++inside;
  });
  ASSERT_GT(seconds, 0.0f) << "the agent never settled at the origin";
  EXPECT_EQ(inside, 0) << "positions inside the wall";
  // Half the wall's width is 4: going further out than that means the agent passed one of its
  // ends.
  EXPECT_GT(widest, wall.size.x * 0.5f) << "it did not go round the wall";
  const glm::vec3 stop = agent.transform().Position();
  EXPECT_LE(Flat(stop, kOrigin), agent.stoppingDistance);
  EXPECT_NEAR(stop.y, 0.0f, 0.1f) << "the height comes from the mesh";

  Run(120);
  EXPECT_LT(Flat(agent.transform().Position(), stop), 1e-3f) << "it stays where it stopped";
  EXPECT_LT(glm::length(agent.Velocity()), 0.05f);
  EXPECT_TRUE(agent.HasPath()) << "arriving keeps the path";
}

TEST_F(AgentWalkTest, ArrivalTimeFollowsTheSpeed) {
  AddField();
  Start();
  const glm::vec3 start{-12.0f, 0.0f, 0.0f};
  const float length = 12.0f;
  std::vector<float> times;
  for (float speed : {2.0f, 4.0f, 8.0f}) {
    auto& agent = AddAgent(start);
    agent.speed = speed;
    agent.acceleration = 100.0f;  // at speed at once, so the time is the distance over the speed
    ASSERT_TRUE(agent.SetDestination(kOrigin));
    const float t = SecondsToArrive(agent);
    ASSERT_GT(t, 0.0f) << "speed " << speed;
    // The slack grows with the expected time: speed 2 expects 6 s within 1.0 s, speed 8 expects
    // 1.5 s within 0.325 s.
    EXPECT_NEAR(t, length / speed, 0.15f * length / speed + 0.1f) << "speed " << speed;
    times.push_back(t);
    // The next agent starts at the same point and heads for the same goal, so this one must be out
    // of the crowd.
    agent.gameObject().SetActive(false);
  }
  EXPECT_GT(times[0], times[1]);
  EXPECT_GT(times[1], times[2]);
}

// Raised in the middle of a walk, as when the enemies are hurried on: +15 speed, acceleration x 3.
TEST_F(AgentWalkTest, RaisingSpeedAndAccelerationDuringAWalkArrivesSooner) {
  AddField();
  const Box wall{{0.0f, 1.0f, -6.0f}, {8.0f, 2.0f, 1.5f}};
  AddWall(wall);
  auto& steady = AddAgent({-4.0f, 0.0f, -13.0f}, nullptr, "steady");
  auto& hurried = AddAgent({4.0f, 0.0f, -13.0f}, nullptr, "hurried");
  for (auto* a : {&steady, &hurried}) a->stoppingDistance = 1.0f;
  Start();
  ASSERT_TRUE(steady.SetDestination({-4.0f, 0.0f, 10.0f}));
  ASSERT_TRUE(hurried.SetDestination({4.0f, 0.0f, 10.0f}));
  // Both walk alike for a second, so the change below reaches an agent that is already moving.
  Run(60);
  hurried.speed += 15.0f;
  hurried.acceleration *= 3.0f;
  int inside = 0;
  // Negative means not arrived yet. The first settled frame is kept, and the loop ends once both
  // have a time or 30 s have passed.
  float steadyTime = -1.0f, hurriedTime = -1.0f;
  for (int frame = 1; frame < 30 * 60 && (steadyTime < 0.0f || hurriedTime < 0.0f); ++frame) {
    Run(1);
    if (wall.Contains(hurried.transform().Position())) ++inside;
    if (steadyTime < 0.0f && Settled(steady)) steadyTime = frame * kDt;
    // Frames are counted from the change of speed, so the second walked together is in neither
    // time.
    if (hurriedTime < 0.0f && Settled(hurried)) hurriedTime = frame * kDt;
  }
  ASSERT_GT(steadyTime, 0.0f);
  ASSERT_GT(hurriedTime, 0.0f);
  EXPECT_LT(hurriedTime, steadyTime * 0.5f);
  EXPECT_EQ(inside, 0) << "at the higher speed it still keeps out of the wall";
  EXPECT_LE(Flat(hurried.transform().Position(), {4.0f, 0.0f, 10.0f}), hurried.stoppingDistance)
      << "the higher speed still stops in time";
}

// Speeding up is limited by the acceleration: the speed grows by acceleration x time.
TEST_F(AgentWalkTest, SpeedGrowsAtTheAccelerationAndAChangeTakesEffectAtOnce) {
  AddField();
  auto& agent = AddAgent({-13.0f, 0.0f, -13.0f});
  // High enough that the speed limit is not reached while measuring; acceleration 8 gives about 4
  // after 30 frames.
  agent.speed = 20.0f;
  Start();
  auto speedNow = [&] { return glm::length(agent.Velocity()); };
  struct Case {
    float acceleration;
  };
  for (const Case c : {Case{2.0f}, Case{4.0f}, Case{8.0f}}) {
    SCOPED_TRACE(c.acceleration);
    // Forgetting the path, going back to the start and waiting brings each case to the same state
    // of rest.
    agent.ResetPath();
    ASSERT_TRUE(agent.Warp({-13.0f, 0.0f, -13.0f}));
    Run(60);  // at rest
    agent.acceleration = c.acceleration;
    ASSERT_TRUE(agent.SetDestination({13.0f, 0.0f, 13.0f}));
    Run(10);
    // Measures the gain over the 20 frames that follow, not from the start. For acceleration 2
    // that is 2 * 20 / 60 = 0.67, within a tenth.
    const float early = speedNow();
    Run(20);
    EXPECT_NEAR(speedNow() - early, c.acceleration * 20.0f * kDt, 0.1f * c.acceleration * 20.0f * kDt);
  }
  agent.acceleration = 1.0f;
  Run(10);
  const float before = speedNow();
  // Changed during the walk with no new destination: 20 frames at 6 must add about 2, where the
  // old value of 1 would add 0.33.
  agent.acceleration = 6.0f;
  Run(20);
  EXPECT_NEAR(speedNow() - before, 6.0f * 20.0f * kDt, 0.2f);
}

TEST_F(AgentWalkTest, TurnsTowardsItsVelocityNoFasterThanItsAngularSpeed) {
  AddField();
  auto& agent = AddAgent({10.0f, 0.0f, 0.0f});  // faces +z, walks towards -x
  agent.angularSpeed = 90.0f;
  agent.acceleration = 100.0f;
  Start();
  ASSERT_TRUE(agent.SetDestination({-10.0f, 0.0f, 0.0f}));
  // The angle is 0 when facing +z and -90 when facing -x.
  auto yaw = [&] {
    const glm::vec3 f = agent.transform().Forward();
    return glm::degrees(std::atan2(f.x, f.z));
  };
  float previous = yaw(), fastest = 0.0f;
  Run(30, [&] {
    // Degrees turned in one frame divided by the frame time. The turn goes from 0 towards -90, so
    // the jump at 180 degrees does not come into it.
    fastest = std::max(fastest, std::fabs(yaw() - previous) / kDt);
    previous = yaw();
  });
  EXPECT_LE(fastest, 90.0f * 1.01f);
  EXPECT_NEAR(yaw(), -45.0f, 3.0f) << "half a second at 90 degrees/s turns it half way";
  // The remaining 45 degrees take half a second; a full second leaves time to spare.
  Run(60);
  const glm::vec3 v = agent.Velocity();
  EXPECT_NEAR(yaw(), glm::degrees(std::atan2(v.x, v.z)), 1.0f) << "then it faces where it goes";
  const glm::vec3 up = agent.transform().Up();
  EXPECT_NEAR(up.y, 1.0f, 1e-4f) << "it turns about the vertical only";
}

// ResetPath forgets the destination; isStopped holds the agent on its path until cleared.
TEST_F(AgentWalkTest, ResetPathAndIsStoppedBrakeTheAgentToAHalt) {
  struct Case {
    const char* name;
    bool reset;
  };
  AddField();
  Start();
  // Each case has its own lane, at x = -6 and then x = 6.
  float lane = -6.0f;
  for (const Case c : {Case{"ResetPath", true}, Case{"isStopped", false}}) {
    SCOPED_TRACE(c.name);
    auto& agent = AddAgent({lane, 0.0f, -12.0f}, nullptr, c.name);
    ASSERT_TRUE(agent.SetDestination({lane, 0.0f, 10.0f}));
    lane += 12.0f;
    Run(60);
    const float speed = glm::length(agent.Velocity());
    // A slow agent would pass the braking check without proving much, so it must be moving first.
    ASSERT_GT(speed, 3.0f);
    const glm::vec3 halted = agent.transform().Position();
    if (c.reset)
      agent.ResetPath();
    else
      agent.isStopped = true;
    Run(60);
    const glm::vec3 rest = agent.transform().Position();
    // Braking from speed v at acceleration a takes v * v / (2 * a): from 4 at 8 that is 1 unit.
    // The 0.1 is slack.
    EXPECT_LE(Flat(rest, halted), speed * speed / (2.0f * agent.acceleration) + 0.1f) << "it brakes";
    Run(60);
    EXPECT_LT(Flat(agent.transform().Position(), rest), 1e-3f) << "and stays";
    EXPECT_LT(glm::length(agent.Velocity()), 0.05f);
    // Here the two differ: ResetPath leaves no path, while isStopped keeps it, so the walk can go
    // on below.
    EXPECT_EQ(agent.HasPath(), !c.reset);
    if (!c.reset) {
      agent.isStopped = false;
      EXPECT_GT(SecondsToArrive(agent), 0.0f) << "clearing isStopped walks on to the destination";
    }
    agent.gameObject().SetActive(false);
  }
}

}  // namespace
