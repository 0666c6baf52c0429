// The first phase's countdown on the shipped level 1 (30 s): display, notices, and the hand-over.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/core/game_manager.h"
#include "game/level/level_display.h"
#include "game/level/timer.h"
#include "game/player/player.h"
#include "support/level_fixture.h"

namespace {

using game::LevelDisplay;
using game::Timer;

// Checks the countdown of the first phase: the mm:ss text on its own, then a started level. The
// fixture loads the scene and runs one frame, so each test finds the countdown set up but not
// started. StartLevel taps the button and notes the time; RunUntil then steps single frames and
// answers times counted from that moment, so the expected numbers read as seconds since the start.
// A test that asks Shaking has to call RememberTextRest first, while the text is still at rest.
TEST(FormatCountdownTest, ShowsWholeMinutesAndSecondsRoundedHalfToEven) {
  struct Case {
    float remaining;
    const char* shown;
  };
  // Halves go to the even second: 60.5 becomes 60 (01:00), 61.5 becomes 62 (01:02). Rounding comes
  // before the split into minutes, so 59.5 shows 01:00 and not 00:60. Minutes do not wrap into
  // hours, and a negative time shows as zero.
  for (const Case& c : {Case{125.0f, "02:05"}, Case{90.0f, "01:30"}, Case{59.5f, "01:00"}, Case{0.0f, "00:00"},
                        Case{60.5f, "01:00"}, Case{61.5f, "01:02"}, Case{2.5f, "00:02"}, Case{3.5f, "00:04"},
                        Case{6000.0f, "100:00"}, Case{-0.4f, "00:00"}, Case{-1.0f, "00:00"}, Case{-75.0f, "00:00"}}) {
    EXPECT_EQ(game::FormatCountdown(c.remaining), c.shown) << c.remaining;
  }
}

class TimerTest : public testing_support::LevelFixture {
 protected:
  // RunUntil looks only between frames, so an event can be seen up to one frame late; the extra
  // 1e-4 covers rounding in the summed time.
  static constexpr double kOneFrame = 1.0 / 60.0 + 1e-4;

  void SetUp() override {
    LevelFixture::SetUp();
    StartLevelScene(2);  // the first level a player meets
    Frames(1);
  }

  Timer& timer() const { return *Timer::instance; }
  LevelDisplay& level() const { return *LevelDisplay::instance; }
  std::string Shown() const { return timer().timerText->text; }
  // Read from the active state of the object, not from IsTimerActive: that flag can already be
  // false while the last one-second wait still runs.
  bool TimerRunning() const { return timer().gameObject().ActiveSelf(); }
  double Now() const { return runtime->GetClock().State().time; }

  // The start button starts the countdown in the frame of the release.
  void StartLevel() {
    Tap("StartButton");
    // Taken after the tap returns, so zero is the release of the button and not its press.
    startedAt_ = Now();
  }
  double SinceStart() const { return Now() - startedAt_; }

  // Frame by frame until `done` holds (checked before the first frame too); answers the time since the
  // start, or -1 when it did not happen within `limit` seconds.
  double RunUntil(const std::function<bool()>& done, double limit) {
    // The limit counts from this call, the answer from the start: called at 17.5 with a limit of
    // 10 it gives up after 27.5, but an event at 25 is answered as 25.
    const double end = Now() + limit;
    while (!done()) {
      if (Now() > end) return -1.0;
      Frames(1);
    }
    return SinceStart();
  }

  // An exact comparison, as any offset from the remembered place counts as shaking. Without
  // RememberTextRest the rest place would be the zero vector.
  bool Shaking() const { return timer().timerText->transform().LocalPosition() != textRest_; }
  void RememberTextRest() { textRest_ = timer().timerText->transform().LocalPosition(); }

 private:
  double startedAt_ = 0.0;
  glm::vec3 textRest_{0.0f};
};

TEST_F(TimerTest, SceneStartShowsTheLevelDurationAndAddTimeReplacesIt) {
  EXPECT_FLOAT_EQ(timer().RemainingDuration(), 30.0f) << "the upgrade panel applies the level-0 time value";
  EXPECT_EQ(Shown(), "00:30");
  timer().AddTime(5.0f);
  EXPECT_FLOAT_EQ(timer().RemainingDuration(), 35.0f);
  EXPECT_EQ(Shown(), "00:35");
  // The extra time is added to the level's own duration, not to what is left: 30 + 3 = 33, where a
  // running sum would give 38.
  timer().AddTime(3.0f);
  EXPECT_FLOAT_EQ(timer().RemainingDuration(), 33.0f) << "not cumulative";
  EXPECT_EQ(Shown(), "00:33");
}

TEST_F(TimerTest, ThirtyPlusFiveSecondLevelRunsItsNoticesAndHandsOver) {
  timer().AddTime(5.0f);
  RememberTextRest();
  engine::GameObject& halfTime = timer().halfTimeText->gameObject();
  StartLevel();
  EXPECT_TRUE(timer().IsTimerActive());
  EXPECT_FALSE(halfTime.ActiveSelf());

  Seconds(1.0);
  EXPECT_EQ(Shown(), "00:34");

  // Half of the 35 seconds, extra time included.
  EXPECT_NEAR(RunUntil([&] { return halfTime.ActiveSelf(); }, 20.0), 17.5, kOneFrame);
  EXPECT_FALSE(Shaking());
  // The shake begins with ten seconds left, 35 - 10 = 25.
  EXPECT_NEAR(RunUntil([&] { return Shaking(); }, 10.0), 25.0, kOneFrame);
  EXPECT_TRUE(TimerRunning());

  EXPECT_NEAR(RunUntil([&] { return !TimerRunning(); }, 11.0), 35.0, kOneFrame);
  EXPECT_EQ(Shown(), "00:00");
  EXPECT_NE(Find("TimeIsUp"), nullptr) << "the time-is-up notice starts with the hand-over";
  EXPECT_FLOAT_EQ(game::GameManager::instance->player->moveSpeed, 0.0f) << "the hero stops";
  // The hand-over only ends the countdown; the second phase begins after a further delay, measured
  // below.
  EXPECT_FALSE(level().IsInSecondPhase());

  const double phaseEnd = SinceStart();
  // Both values count from the start, so their difference is the delay alone.
  const double secondPhase = RunUntil([&] { return level().IsInSecondPhase(); }, 3.0);
  EXPECT_NEAR(secondPhase - phaseEnd, game::GameManager::kSecondStageDelay, kOneFrame);
}

TEST_F(TimerTest, TheLastPickupStopsTheCountdownAtItsNextTickWhichStillTakesASecondOff) {
  StartLevel();
  ASSERT_NEAR(RunUntil([&] { return Shown() == "00:29"; }, 2.0), 1.0, kOneFrame);
  // Starts at 1 to leave exactly one pickup on the field.
  for (int i = 1; i < level().PickableCount(); ++i) level().PickedUp(1.0f);
  EXPECT_TRUE(timer().IsTimerActive()) << "pickups are left on the field";
  // Places the last pickup in the middle of a one-second wait: the tick at 1.0 has passed and the
  // next comes at 2.0, so 0.7 is left.
  Seconds(0.3);
  const double stoppedAt = SinceStart();
  level().PickedUp(1.0f);  // the last one
  EXPECT_FALSE(timer().IsTimerActive());
  EXPECT_TRUE(TimerRunning()) << "the wait in progress runs out first";

  const double changed = RunUntil([&] { return Shown() != "00:29"; }, 2.0);
  EXPECT_NEAR(changed - stoppedAt, 0.7, kOneFrame);
  EXPECT_EQ(Shown(), "00:28");
  EXPECT_FALSE(TimerRunning()) << "the phase ends at the same tick";
  EXPECT_NE(Find("TimeIsUp"), nullptr);
  // Longer than one tick, so a countdown that still ran would have changed the text.
  Seconds(1.5);
  EXPECT_EQ(Shown(), "00:28");
}

TEST_F(TimerTest, AnEightSecondCountdownShakesAtOnce) {
  // Cancels the level's own duration: 30 + (8 - 30) = 8, already inside the last ten seconds.
  timer().AddTime(8.0f - static_cast<float>(level().levelDurationInSecond));
  RememberTextRest();
  StartLevel();
  const double shakeAt = RunUntil([&] { return Shaking(); }, 1.0);
  // Needed beside the upper bound, because the -1 of a timeout would pass that one.
  EXPECT_GE(shakeAt, 0.0);
  EXPECT_LE(shakeAt, 2 * kOneFrame);
  EXPECT_NEAR(RunUntil([&] { return !TimerRunning(); }, 9.0), 8.0, kOneFrame);
}

TEST_F(TimerTest, DeveloperKeyQEndsThePhaseAtTheNextTick) {
  StartLevel();
  Seconds(0.5);
  PressKey(engine::input::Key::Q);
  EXPECT_FALSE(timer().IsTimerActive());
  // The key comes at 0.5, but the phase ends with the tick at 1.0, which still takes its second
  // off: 30 becomes 29.
  EXPECT_NEAR(RunUntil([&] { return !TimerRunning(); }, 2.0), 1.0, kOneFrame);
  EXPECT_EQ(Shown(), "00:29");
}

TEST_F(TimerTest, NoTimeLeftAtTheStartEndsThePhaseAtOnce) {
  for (float left : {0.0f, -4.0f}) {
    SCOPED_TRACE(left);
    // Each case needs an unstarted level, as the one before has already run into its second phase.
    game::GameManager::instance->LoadSameLevel();
    Frames(1);
    timer().AddTime(left - static_cast<float>(level().levelDurationInSecond));
    EXPECT_EQ(Shown(), "00:00");
    // Leaves only the messages of this start for the check below.
    engine::log::Clear();
    StartLevel();
    EXPECT_FALSE(TimerRunning());
    EXPECT_FALSE(engine::log::Contains("not started")) << "a countdown that is already over starts no notices";
    EXPECT_NE(Find("TimeIsUp"), nullptr);
    const double secondPhase = RunUntil([&] { return level().IsInSecondPhase(); }, 3.0);
    // The phase ends in the frame of the start, so the time since the start is the delay itself.
    EXPECT_NEAR(secondPhase, game::GameManager::kSecondStageDelay, kOneFrame);
  }
}

}  // namespace
