// Single tweens: timing, delay, start values, loops, kills and dead targets.
#include <memory>
#include <string>
#include <vector>

#include "engine/tween/tween.h"
#include "tween_fixture.h"

namespace {

namespace tw = engine::tween;

// A float reachable through a getter and setter that counts the writes.
struct Prop {
  // First member, so Prop{3.0f} starts the value at 3.
  float value = 0.0f;
  // Shows a write even when it stores the value already there, which comparing values would miss.
  int writes = 0;
  tw::Handle To(float end, float duration, std::shared_ptr<const engine::Liveness> life = nullptr) {
    // The Prop's address is both the kill target and what the getter and setter capture, so a Prop
    // must stay in place while its tween can still be updated.
    return tw::To<float>(
        this, std::move(life), [this] { return value; },
        [this](float v) {
          value = v;
          ++writes;
        },
        end, duration);
  }
};

TEST_F(TweenTest, OneSecondAtSixtyFramesCompletesOnTheSixtiethUpdateExactlyAtTheEnd) {
  Prop p;
  int completions = 0;
  tw::Handle h = p.To(10.0f, 1.0f).OnComplete([&] { ++completions; });
  EXPECT_EQ(tw::ActiveCount(), 1u);

  Run(1);
  // The duration is 1 s, so after one update the elapsed fraction equals kFrame.
  EXPECT_NEAR(p.value, 10.0f * tw::Evaluate(tw::kDefaultEase, kFrame), 1e-5f) << "first advanced by the next Update";
  // Makes 59 updates in all, one short of the end.
  Run(58);
  EXPECT_TRUE(h.IsActive());
  EXPECT_LT(p.value, 10.0f);
  EXPECT_EQ(completions, 0);

  Run(1);
  // Compared exactly: rounding in sixty added frame times must not leave the value short of its
  // end or delay completion.
  EXPECT_EQ(p.value, 10.0f);
  EXPECT_TRUE(h.IsComplete());
  EXPECT_FALSE(h.IsActive());
  EXPECT_EQ(completions, 1);

  const int writes = p.writes;
  Run(10);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(p.writes, writes);
  EXPECT_EQ(tw::ActiveCount(), 0u);
}

TEST_F(TweenTest, DelayLeavesTheValueAloneAndTheStartIsReadWhenItEnds) {
  Prop p;
  p.To(10.0f, 1.0f).SetDelay(0.5f).SetEase(tw::Ease::Linear);
  Run(1, 0.25f);
  EXPECT_EQ(p.writes, 0);
  p.value = 6.0f;  // changed during the delay: the tween must start from here
  // The first step uses up the delay and the second plays a quarter of the tween: 6 + 0.25 * (10 -
  // 6) = 7.
  Run(2, 0.25f);
  EXPECT_FLOAT_EQ(p.value, 7.0f);
  Run(3, 0.25f);
  EXPECT_EQ(p.value, 10.0f);
}

TEST_F(TweenTest, FromReplacesTheStartValueOnceTheDelayIsOver) {
  Prop p{3.0f};
  p.To(1.0f, 1.0f).From(0.0f).SetDelay(0.5f).SetEase(tw::Ease::Linear);
  Run(1, 0.25f);
  // From must not write its start value while the delay is still running.
  EXPECT_EQ(p.value, 3.0f);
  Run(2, 0.25f);
  EXPECT_FLOAT_EQ(p.value, 0.25f);
}

TEST_F(TweenTest, LoopsReplayOrGoBackAndForthAndCompleteAfterTheLast) {
  struct Case {
    tw::LoopType type;
    int loops;
    // The value after 1.25 s, a quarter into the second loop: 0.25 when it restarts, 1 - 0.25 =
    // 0.75 on the way back.
    float at1_25;
    // Yoyo ends at the start value after an even number of loops and at the end value after an odd
    // one.
    float last;
  };
  const Case cases[] = {
      {tw::LoopType::Restart, 2, 0.25f, 1.0f},
      {tw::LoopType::Yoyo, 2, 0.75f, 0.0f},
      {tw::LoopType::Yoyo, 3, 0.75f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loops);
    Prop p;
    int completions = 0;
    p.To(1.0f, 1.0f).SetEase(tw::Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] { ++completions; });
    Run(5, 0.25f);
    EXPECT_FLOAT_EQ(p.value, c.at1_25);
    // Together with the 5 steps above this stops one step before the end: 7 of 8 for two loops, 11
    // of 12 for three.
    Run(4 * c.loops - 6, 0.25f);
    EXPECT_EQ(completions, 0);
    Run(1, 0.25f);
    EXPECT_EQ(p.value, c.last);
    EXPECT_EQ(completions, 1);
  }
}

TEST_F(TweenTest, EndlessLoopsRunUntilKilled) {
  Prop p;
  bool completed = false;
  tw::Handle h = p.To(1.0f, 0.5f).SetLoops(-1).OnComplete([&] { completed = true; });
  // Ten seconds, or 20 loops of half a second.
  Run(600);
  EXPECT_TRUE(h.IsActive());
  h.Kill(true);
  EXPECT_EQ(p.value, 1.0f);
  EXPECT_TRUE(completed);
  EXPECT_EQ(tw::ActiveCount(), 0u);
}

TEST_F(TweenTest, KillByTargetStopsOnlyThatTargetWithOrWithoutCompleting) {
  for (const bool complete : {false, true}) {
    SCOPED_TRACE(complete);
    Prop a, b;
    int completions = 0;
    tw::Handle ha = a.To(10.0f, 1.0f).OnComplete([&] { ++completions; });
    tw::Handle hb = b.To(1.0f, 1.0f);
    Run(30);
    const float midway = a.value;
    tw::Kill(&a, complete);
    EXPECT_FALSE(ha.IsActive());
    EXPECT_EQ(ha.IsComplete(), complete);
    EXPECT_EQ(completions, complete ? 1 : 0);
    EXPECT_EQ(a.value, complete ? 10.0f : midway);
    const int writes = a.writes;
    // Frame 90 lies past the 60-frame length of both tweens, so b finishes and a would have
    // finished too.
    Run(60);
    EXPECT_EQ(a.writes, writes) << "a killed tween never touches its value again";
    EXPECT_EQ(completions, complete ? 1 : 0);
    EXPECT_EQ(b.value, 1.0f) << "other targets play on";
    EXPECT_TRUE(hb.IsComplete());
  }
}

TEST_F(TweenTest, DeadTargetEndsSilentlyWithoutTouchingTheValue) {
  auto life = std::make_shared<engine::Liveness>();
  Prop p;
  bool completed = false;
  tw::Handle h = p.To(1.0f, 1.0f, life).OnComplete([&] { completed = true; });
  Run(10);
  // The test shares ownership of the flag, so the target can be marked dead while the tween still
  // looks at it.
  life->alive = false;
  const int writes = p.writes;
  Run(1);
  EXPECT_FALSE(h.IsActive());
  // Asking an already ended tween to complete must not write the end value or run the callback
  // late.
  h.Kill(true);
  Run(60);
  EXPECT_EQ(p.writes, writes);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(h.IsComplete());
}

TEST_F(TweenTest, CallbacksMayKillTweensStillDueThisUpdateAndStartNewOnesForTheNext) {
  Prop first, victim, spawned;
  tw::Handle late;
  // This callback runs inside Update, so it ends one tween and adds another while the running ones
  // are being stepped.
  first.To(1.0f, 0.5f).OnComplete([&] {
    tw::Kill(&victim);
    late = spawned.To(1.0f, 1.0f);
  });
  victim.To(1.0f, 2.0f);  // updated after `first` in the same Update
  Run(29);
  // Taken one frame before `first` completes. On frame 30 its callback kills the victim before the
  // victim's own turn, so the count must not grow.
  const int victimWrites = victim.writes;
  Run(1);
  EXPECT_EQ(victim.writes, victimWrites) << "killed mid-update, then touched anyway";
  EXPECT_TRUE(late.IsActive());
  EXPECT_EQ(spawned.writes, 0) << "a tween made in a callback starts with the next Update";
  Run(1);
  EXPECT_EQ(spawned.writes, 1);
}

TEST_F(TweenTest, EmptyAndEndedHandlesAreSafe) {
  tw::Handle empty;
  // A default handle has no tween behind it, yet the whole chain must still run and do nothing.
  empty.SetEase(tw::Ease::InBack).SetDelay(1.0f).SetLoops(2).OnComplete([] {}).Kill(true);
  EXPECT_FALSE(empty.IsActive());
  EXPECT_FALSE(empty.IsComplete());

  Prop p;
  // A zero duration must finish in the first Update with a single write, and the later Kill(true)
  // must not add another.
  tw::Handle h = p.To(1.0f, 0.0f);
  Run(1);
  ASSERT_TRUE(h.IsComplete());
  h.Kill(true);
  EXPECT_TRUE(h.IsComplete());
  EXPECT_EQ(p.writes, 1);
}

TEST_F(TweenTest, NumberHandsEveryValueToTheCallback) {
  std::vector<float> seen;
  tw::Number(&seen, nullptr, 2.0f, 4.0f, 1.0f, [&](float v) { seen.push_back(v); }).SetEase(tw::Ease::Linear);
  // Half a second each: 2 + 0.5 * 2 = 3, then 4. The start value itself is not reported.
  Run(2, 0.5f);
  EXPECT_EQ(seen, (std::vector<float>{3.0f, 4.0f}));
}

}  // namespace
