// Routines at a fixed frame time of 1/60 s.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/scene/scene.h"

namespace {

// Adds nothing of its own; it exists to own the routines.
class Host : public engine::Cloneable<Host> {};

class RoutineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock must be current before any routine starts, because the routines read
    // engine::Time().
    engine::SetCurrentClock(&clock);
    host = &scene.CreateObject("host").AddComponent<Host>();
    scene.Awaken();
  }
  // The clock is a member of the fixture, so the global pointer has to be dropped before it is
  // destroyed.
  void TearDown() override { engine::SetCurrentClock(nullptr); }

  // Runs frames until `done` or `limit`; answers the frame on which it became true.
  long long Frame() {
    // The clock moves first so that updates and routines see the new frame number; routines run
    // after the updates.
    clock.BeginFrame(0.0f);
    scene.RunUpdate();
    scene.RunRoutines();
    return clock.State().frameCount;
  }

  engine::Clock clock{1.0f / 60.0f};
  engine::Scene scene{"r"};
  Host* host = nullptr;
};

// The mark is written through a reference, so the caller's variable must live as long as the
// routine can still run.
engine::Routine WaitThenMark(float seconds, long long& markedAt) {
  co_await engine::WaitSeconds{seconds};
  markedAt = engine::Time().frameCount;
}

TEST_F(RoutineTest, WaitSecondsResumesOnTheFrameTheTimeIsReached) {
  struct Case {
    float seconds;
    long long frames;
  };
  // At 60 frames a second, 2.6 s is 156 frames. Zero and negative waits still give up the current
  // frame and resume on the next, hence 1.
  for (const Case& c : {Case{1.0f, 60}, Case{2.6f, 156}, Case{0.5f, 30}, Case{0.0f, 1}, Case{-3.0f, 1}}) {
    const long long start = Frame();
    long long marked = -1;
    host->StartRoutine(WaitThenMark(c.seconds, marked));
    while (marked < 0 && clock.State().frameCount < start + 400) Frame();
    EXPECT_EQ(marked - start, c.frames) << c.seconds << " s";
  }
}

engine::Routine Steps(std::vector<long long>& frames, int count) {
  frames.push_back(engine::Time().frameCount);
  for (int i = 0; i < count; ++i) {
    co_await engine::NextFrame{};
    frames.push_back(engine::Time().frameCount);
  }
}

TEST_F(RoutineTest, RunsAtOnceUpToItsFirstWaitThenOnceAFrame) {
  const long long start = Frame();
  std::vector<long long> frames;
  host->StartRoutine(Steps(frames, 3));
  // The first entry is there without another frame having run: StartRoutine executes the body up
  // to its first co_await before returning.
  EXPECT_EQ(frames, std::vector<long long>{start});
  // Two frames more than the three steps need, to show that a finished routine adds nothing
  // further.
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(frames, (std::vector<long long>{start, start + 1, start + 2, start + 3}));
}

engine::Routine Outer(engine::Behaviour& host, std::vector<long long>& frames, bool& after) {
  // The inner routine starts while the outer one is itself being started, so its first entry lands
  // on that same frame and its last one two frames later.
  co_await engine::WaitRoutine{host.StartRoutine(Steps(frames, 2))};
  after = true;
}

TEST_F(RoutineTest, WaitRoutineResumesAfterTheOtherEnds) {
  Frame();
  std::vector<long long> frames;
  bool after = false;
  host->StartRoutine(Outer(*host, frames, after));
  Frame();
  Frame();
  EXPECT_FALSE(after) << "the inner routine ends on this frame; the outer one resumes on the next";
  Frame();
  EXPECT_TRUE(after);
}

TEST_F(RoutineTest, StopAllAndDeactivationEndRoutines) {
  Frame();
  long long a = -1, b = -1;
  const auto handle = host->StartRoutine(WaitThenMark(0.1f, a));
  EXPECT_TRUE(handle.IsRunning());
  host->StopAllRoutines();
  EXPECT_FALSE(handle.IsRunning());

  host->StartRoutine(WaitThenMark(0.1f, b));
  // Switching the object off ends the routine for good; switching it on again does not resume it.
  // The 20 frames run well past the wait of 0.1 s, about 6 frames.
  host->gameObject().SetActive(false);
  host->gameObject().SetActive(true);
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_EQ(a, -1);
  EXPECT_EQ(b, -1);
  EXPECT_EQ(scene.Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, StartOnAnInactiveObjectIsRefused) {
  host->gameObject().SetActive(false);
  long long marked = -1;
  // A refused start still returns a handle that can be asked, and it says not running.
  EXPECT_FALSE(host->StartRoutine(WaitThenMark(0.0f, marked)).IsRunning());
}

engine::Routine StopsItself(Host& host, int& steps) {
  ++steps;
  // A coroutine cannot be destroyed while it is executing, so the stop takes hold when it next
  // suspends. The third increment is never reached.
  host.StopAllRoutines();
  ++steps;  // runs on to the next wait
  co_await engine::NextFrame{};
  ++steps;
}

TEST_F(RoutineTest, RoutineThatStopsItselfEndsAtItsNextWait) {
  int steps = 0;
  host->StartRoutine(StopsItself(*host, steps));
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(steps, 2);
}

TEST_F(RoutineTest, DestroyingTheOwnerEndsItsRoutines) {
  long long marked = -1;
  host->StartRoutine(WaitThenMark(0.05f, marked));
  engine::Destroy(host->gameObject());
  // From here on host points to a destroyed component and must not be used. The clock and the
  // scene stay valid for the frames that follow.
  scene.FlushDestroyed();
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(marked, -1);
}

}  // namespace

namespace {

// The flag is held by reference so that the test can change it during the wait, while the name is
// a copy kept in the coroutine's own frame.
engine::Routine WaitForFlag(const bool& flag, std::vector<std::string>& log, std::string name) {
  // The predicate owns heap memory, so a copy destroyed twice would show under ASan. It is made before the
  // co_await: see routine.h on lambdas inside a co_await expression.
  auto ready = [&flag, name, padding = std::string(64, 'x')] { return flag && !padding.empty(); };
  co_await engine::WaitUntil(ready);
  log.push_back(name);
}

TEST_F(RoutineTest, WaitUntilResumesOnTheFirstFrameItsConditionHolds) {
  bool flag = false;
  std::vector<std::string> log;
  host->StartRoutine(WaitForFlag(flag, log, "flag"));
  Frame();
  Frame();
  EXPECT_TRUE(log.empty());
  // Set between frames; the condition is looked at again during the next frame's routine pass.
  flag = true;
  Frame();
  EXPECT_EQ(log, std::vector<std::string>{"flag"});
}

TEST_F(RoutineTest, AHandleOutlivesItsRoutineAndItsScene) {
  engine::RoutineHandle handle;
  {
    engine::Scene other("other");
    auto& h = other.CreateObject("h").AddComponent<Host>();
    other.Awaken();
    long long marked = -1;
    handle = h.StartRoutine(WaitThenMark(10.0f, marked));
    EXPECT_TRUE(handle.IsRunning());
    host->StopRoutine(handle);  // another scene's routine: left alone
    EXPECT_TRUE(handle.IsRunning());
  }
  // The scene that ran the routine has been destroyed, and the handle must answer without touching
  // it.
  EXPECT_FALSE(handle.IsRunning());
}

}  // namespace
