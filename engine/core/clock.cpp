/*
 * Turns elapsed time into a frame time and a count of physics steps, carrying the unused remainder
 * to the next frame, and publishes one clock through Time().
 */
#include "engine/core/clock.h"

#include <algorithm>

namespace engine {
namespace {
const Clock* g_current = nullptr;
const ClockState g_idle{};
}  // namespace

int Clock::BeginFrame(float realElapsed) {
  float dt = IsFixed() ? fixedFrameTime_ : std::clamp(realElapsed, 0.0f, kMaxDeltaTime);
  state_.deltaTime = dt;
  state_.time += dt;
  state_.frameCount += 1;
  physicsAccumulator_ += dt;
  int steps = 0;
  // A small tolerance keeps 1/60 s frames from losing a step to rounding.
  while (physicsAccumulator_ + 1e-7 >= kFixedStep && steps < kMaxStepsPerFrame) {
    physicsAccumulator_ -= kFixedStep;
    ++steps;
  }
  // A fixed 0.2 s frame owes ten steps: eight run, and the 0.04 s left is cut to 0.02 so no
  // backlog builds up.
  if (steps == kMaxStepsPerFrame) physicsAccumulator_ = std::min<double>(physicsAccumulator_, kFixedStep);
  return steps;
}

const ClockState& Time() { return g_current ? g_current->State() : g_idle; }
void SetCurrentClock(const Clock* clock) { g_current = clock; }
const Clock* CurrentClock() { return g_current; }

}  // namespace engine
