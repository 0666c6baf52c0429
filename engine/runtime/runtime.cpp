/*
 * Drives one scene manager from one clock and registers both as the current ones while the runtime
 * lives. Frame looks up the active scene once and keeps that pointer throughout, which works
 * because a requested load is applied after the scene's last use. Without an active scene, the
 * clock, input, tweens and preferences still get their turn.
 */
#include "engine/runtime/runtime.h"

#include <chrono>

#include "engine/anim/anim_update.h"
#include "engine/nav/nav_update.h"
#include "engine/physics/physics_step.h"
#include "engine/prefs/prefs.h"
#include "engine/tween/tween.h"
#include "engine/ui/pointer_routing.h"

namespace engine {

Runtime::Runtime(std::vector<SceneDefinition> buildList, float fixedFrameTime)
    : clock_(fixedFrameTime), scenes_(std::move(buildList)) {
  // Both registrations hold addresses of members, so the destructor has to withdraw them.
  SetCurrentClock(&clock_);
  SetCurrentSceneManager(&scenes_);
  scenes_.SetBuiltHook([](Scene& scene) { nav::BakeScene(scene); });
}

Runtime::~Runtime() {
  if (engine::Scenes() == &scenes_) SetCurrentSceneManager(nullptr);
  // A newer runtime may already own the clock; leave it be.
  if (CurrentClock() == &clock_) SetCurrentClock(nullptr);
}

void Runtime::Start(int buildIndex) {
  // The load is applied here instead of at the end of a frame, so the first Frame can already run
  // the scene.
  scenes_.LoadScene(buildIndex);
  scenes_.ApplyPendingLoad();
}

namespace {

using Stopwatch = std::chrono::steady_clock;

double MicrosSince(Stopwatch::time_point start) {
  return std::chrono::duration<double, std::micro>(Stopwatch::now() - start).count();
}

// Adds the time `work` takes to `into` when measuring; otherwise just runs it.
template <class Work>
void Timed(bool measure, double& into, Work&& work) {
  if (!measure) {
    work();
    return;
  }
  const auto start = Stopwatch::now();
  work();
  into += MicrosSince(start);
}

}  // namespace

void Runtime::Frame(float realElapsed) {
  const auto frameStart = measure_ ? Stopwatch::now() : Stopwatch::time_point{};
  // Timed adds to these fields, so they restart at zero here and physics ends as the sum over all
  // of this frame's steps.
  costs_ = {};
  const int steps = clock_.BeginFrame(realElapsed);
  Scene* scene = scenes_.ActiveScene();
  if (scene) {
    scene->RunPendingStarts();
    for (int i = 0; i < steps; ++i) {
      scene->RunFixedUpdate();
      Timed(measure_, costs_.physics, [&] { physics::StepScene(*scene, Clock::kFixedStep); });
    }
  }
  input::BeginFrame(clock_.State().frameCount, input_);
  if (scene) {
    ui::ProcessPointer(*scene);
    scene->RunUpdate();
    scene->RunRoutines();
  }
  tween::Update(clock_.State().deltaTime);
  if (scene) {
    Timed(measure_, costs_.navigation, [&] { nav::UpdateScene(*scene, clock_.State().deltaTime); });
    Timed(measure_, costs_.animation, [&] { anim::UpdateScene(*scene, clock_.State().deltaTime); });
    scene->RunLateUpdate();
    if (draw_) draw_(*scene, clock_.State().deltaTime);
    // Objects destroyed during the frame go only after the draw hook, which may still reach them.
    scene->FlushDestroyed();
  }
  // The scene pointer may dangle after this call, so nothing below uses it.
  scenes_.ApplyPendingLoad();
  prefs::Store().Poll();  // the store's writer thread leaves its log lines for the main thread
  if (measure_) costs_.total = MicrosSince(frameStart);
}

void Runtime::RunFrames(long long frames) {
  for (long long i = 0; i < frames; ++i) Frame(clock_.FixedFrameTime());
}

}  // namespace engine
