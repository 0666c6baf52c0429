// Sequences: order, timing, joins and inserts, loops, and kills of the whole or a part.
#include <string>
#include <vector>

#include "engine/tween/tween.h"
#include "tween_fixture.h"

namespace {

namespace tw = engine::tween;

// The tweens capture this object and its fields by reference, so a Sheet must stay in place for as
// long as they can run.
struct Sheet {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  std::vector<std::string> log;

  // The field's address doubles as the tween's target, which lets a test kill one tween by that
  // address. Linear easing keeps the expected values simple fractions.
  tw::Handle Tween(float& field, float end, float duration, std::string name) {
    return tw::To<float>(
               &field, nullptr, [&field] { return field; }, [&field](float v) { field = v; }, end, duration)
        .SetEase(tw::Ease::Linear)
        .OnComplete([this, name] { log.push_back(name); });
  }
};

TEST_F(TweenTest, AppendedTweensPlayOneAfterAnotherFromWhereThePreviousOneEnded) {
  Sheet s;
  tw::Sequence seq = tw::NewSequence();
  seq.Append(s.Tween(s.x, 1.0f, 1.0f, "a")).Append(s.Tween(s.x, 3.0f, 1.0f, "b")).Append(s.Tween(s.x, 0.0f, 1.0f, "c"));
  seq.OnComplete([&] { s.log.push_back("seq"); });
  EXPECT_EQ(tw::ActiveCount(), 1u) << "tweens inside a sequence are not run on their own";

  // Each tween takes its start value when its turn comes: halfway through b, x is 1 + (3 - 1) / 2
  // = 2. A start value taken at creation would give 1.5.
  const float expected[] = {0.5f, 1.0f, 2.0f, 3.0f, 1.5f, 0.0f};
  for (float e : expected) {
    Run(1, 0.5f);
    EXPECT_FLOAT_EQ(s.x, e);
  }
  EXPECT_EQ(s.log, (std::vector<std::string>{"a", "b", "c", "seq"}));
  EXPECT_TRUE(seq.IsComplete());
}

TEST_F(TweenTest, JoinPlaysAlongsideTheLastAppendedAndInsertStartsAtItsTime) {
  Sheet s;
  double calledAt = -1.0;
  double now = 0.0;
  // The timeline is x and y from 0 to 1 s, z from 0.5 to 1 s, a pause until 1.5 s, then the
  // callback.
  tw::Sequence seq = tw::NewSequence();
  tw::Handle inserted = s.Tween(s.z, 1.0f, 0.5f, "z");
  seq.Append(s.Tween(s.x, 1.0f, 1.0f, "x"))
      .Join(s.Tween(s.y, 2.0f, 1.0f, "y"))
      .AppendInterval(0.5f)
      .AppendCallback([&] { calledAt = now; })
      .Insert(0.5f, inserted);

  auto step = [&] {
    // Time is advanced before the update so that the callback records the moment it belongs to.
    now += 0.25;
    tw::Update(0.25f);
  };
  step();
  step();
  EXPECT_FLOAT_EQ(s.x, 0.5f);
  EXPECT_FLOAT_EQ(s.y, 1.0f);
  EXPECT_NEAR(s.z, 0.0f, 1e-6f) << "an inserted tween waits for its time, even though it was made earlier";
  step();
  EXPECT_FLOAT_EQ(s.z, 0.5f);
  step();
  EXPECT_EQ(s.z, 1.0f);
  step();
  // At 1.25 s the pause is still running.
  EXPECT_EQ(calledAt, -1.0);
  step();
  EXPECT_EQ(calledAt, 1.5);
  EXPECT_TRUE(seq.IsComplete());
  EXPECT_EQ(s.log, (std::vector<std::string>{"x", "y", "z"}));
}

TEST_F(TweenTest, SequenceLoopsReplayFromTheFirstStartOrPlayBackwards) {
  struct Case {
    tw::LoopType type;
    float at2_5;
    float last;
  };
  // One pass lasts 2 s, so 2.5 s is half a second into the second pass. Restart is halfway from 0
  // to 1 again, while Yoyo is on its way back from 2 to 1 and finishes at 0.
  for (const Case& c : {Case{tw::LoopType::Restart, 0.5f, 2.0f}, Case{tw::LoopType::Yoyo, 1.5f, 0.0f}}) {
    SCOPED_TRACE(static_cast<int>(c.type));
    Sheet s;
    tw::Sequence seq = tw::NewSequence();
    seq.Append(s.Tween(s.x, 1.0f, 1.0f, "a")).Append(s.Tween(s.x, 2.0f, 1.0f, "b"));
    seq.SetLoops(2, c.type).OnComplete([&] { s.log.push_back("seq"); });
    Run(5, 0.5f);
    EXPECT_FLOAT_EQ(s.x, c.at2_5);
    Run(3, 0.5f);
    EXPECT_EQ(s.x, c.last);
    EXPECT_EQ(s.log.back(), "seq");
    // The sequence's callback belongs to the whole run and not to each loop.
    EXPECT_EQ(std::count(s.log.begin(), s.log.end(), "seq"), 1);
  }
}

TEST_F(TweenTest, KillingASequenceEndsItsChildrenAndKillingAChildLeavesTheRestPlaying) {
  Sheet s;
  tw::Handle x = s.Tween(s.x, 1.0f, 1.0f, "x");
  tw::Handle y = s.Tween(s.y, 1.0f, 1.0f, "y");
  tw::Sequence seq = tw::NewSequence();
  seq.Append(x).Join(y).Append(s.Tween(s.z, 1.0f, 1.0f, "z"));

  Run(1, 0.5f);
  // Matches by target, so only y is ended and its sequence plays on.
  tw::Kill(&s.y);
  EXPECT_FALSE(y.IsActive());
  EXPECT_TRUE(seq.IsActive());
  Run(1, 0.5f);
  EXPECT_EQ(s.x, 1.0f);
  EXPECT_FLOAT_EQ(s.y, 0.5f) << "a killed child stays where it was";

  Run(1, 0.5f);
  // At 1.5 s z is halfway. A plain kill freezes it there, runs no completion callbacks and does
  // not count as complete.
  seq.Kill();
  EXPECT_FALSE(seq.IsActive());
  EXPECT_FALSE(seq.IsComplete());
  Run(4, 0.5f);
  EXPECT_FLOAT_EQ(s.z, 0.5f);
  EXPECT_EQ(s.log, (std::vector<std::string>{"x"}));
}

TEST_F(TweenTest, CompletingASequenceRunsEveryRemainingChildAndCallback) {
  Sheet s;
  int target = 0;
  tw::Sequence seq = tw::NewSequence(&target);
  seq.Append(s.Tween(s.x, 1.0f, 1.0f, "x")).AppendCallback([&] { s.log.push_back("call"); });
  seq.Append(s.Tween(s.y, 2.0f, 1.0f, "y")).OnComplete([&] { s.log.push_back("seq"); });
  // No time has passed yet, so the completing kill plays the whole timeline, and the callback must
  // fall between x and y.
  tw::Kill(&target, true);
  EXPECT_EQ(s.x, 1.0f);
  EXPECT_EQ(s.y, 2.0f);
  EXPECT_EQ(s.log, (std::vector<std::string>{"x", "call", "y", "seq"}));
  EXPECT_TRUE(seq.IsComplete());
}

}  // namespace
