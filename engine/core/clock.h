// Frame clock.
//
// One clock drives a run. Each frame it takes the elapsed real time (or a
// fixed frame time in headless runs), clamps it, and says how many fixed
// physics steps of kFixedStep the frame must run. Times are in seconds; the
// running time is a double so long runs do not drift.
#pragma once

namespace engine {

struct ClockState {
  float deltaTime = 0.0f;        // this frame's time, seconds
  double time = 0.0;             // time since the run started, including this frame
  float fixedDeltaTime = 0.02f;  // the physics step
  long long frameCount = 0;      // frames begun so far; the first frame is 1
};

class Clock {
 public:
  static constexpr float kFixedStep = 0.02f;
  // Longest frame the game is told about; a hitch longer than this slows the game down instead of
  // letting the physics catch up with a burst of steps.
  static constexpr float kMaxDeltaTime = 0.1f;
  static constexpr int kMaxStepsPerFrame = 8;

  // fixedFrameTime > 0: every frame lasts exactly that long, whatever the wall clock says.
  explicit Clock(float fixedFrameTime = 0.0f) : fixedFrameTime_(fixedFrameTime) {}

  // Starts a frame; `realElapsed` is ignored in fixed mode. Returns the number of physics steps due.
  int BeginFrame(float realElapsed);

  const ClockState& State() const { return state_; }
  bool IsFixed() const { return fixedFrameTime_ > 0.0f; }
  float FixedFrameTime() const { return fixedFrameTime_; }

 private:
  float fixedFrameTime_;
  double physicsAccumulator_ = 0.0;
  ClockState state_;
};

// The clock of the running frame loop; behaviours read their frame time here.
// Valid for the life of the process (a default state before any loop runs).
const ClockState& Time();
void SetCurrentClock(const Clock* clock);
// The clock Time() reads, or nullptr.
const Clock* CurrentClock();

}  // namespace engine
