// A routine waiting for a tween, driven frame by frame the way the runtime does it.
#include <glm/vec3.hpp>

#include "engine/core/clock.h"
#include "engine/scene/scene.h"
#include "engine/tween/transform_tweens.h"
#include "tween_fixture.h"

namespace {

namespace tw = engine::tween;

// Checks on which frame a routine carries on after the tween it waits for. PopIn starts a scale
// tween, suspends until it completes, then records the frame and scale. The test steps the clock,
// updates, routines and tweens in that order, so a completion in the tween step reaches the
// routine one frame later.
class PopIn : public engine::Cloneable<PopIn> {
 public:
  // Stays -1 until the routine has resumed.
  long long resumedOnFrame = -1;
  glm::vec3 scaleWhenResumed{-1.0f};

 protected:
  void OnStart() override { StartRoutine(Grow()); }

 private:
  engine::Routine Grow() {
    tw::Handle grow =
        tw::ScaleTo(transform(), glm::vec3(1.0f), 0.5f).From(glm::vec3(0.0f)).SetEase(tw::Ease::OutElastic);
    co_await tw::WaitForCompletion(grow);
    resumedOnFrame = engine::Time().frameCount;
    scaleWhenResumed = transform().LocalScale();
  }
};

TEST_F(TweenTest, RoutineResumesOnTheFrameAfterItsTweenCompleted) {
  engine::Clock clock(kFrame);
  engine::SetCurrentClock(&clock);
  engine::Scene scene("wait");
  PopIn& pop = scene.CreateObject("pop").AddComponent<PopIn>();
  scene.Awaken();

  for (int frame = 1; frame <= 40; ++frame) {
    clock.BeginFrame(0.0f);
    scene.RunUpdate();
    scene.RunRoutines();
    // Half a second takes 30 of these steps, so the tween ends in frame 30 and the routine resumes
    // in 31.
    tw::Update(clock.State().deltaTime);
    if (frame == 30) {
      EXPECT_EQ(pop.resumedOnFrame, -1) << "the tween completes in the tween step, after routines";
    }
  }
  // The clock is a local, so the global pointer to it is cleared before it goes out of scope.
  engine::SetCurrentClock(nullptr);
  EXPECT_EQ(pop.resumedOnFrame, 31);
  EXPECT_EQ(pop.scaleWhenResumed, glm::vec3(1.0f));
}

}  // namespace
