#include "engine/runtime/runtime.h"

#include "engine/anim/anim_update.h"
#include "engine/nav/nav_update.h"
#include "engine/physics/physics_step.h"
#include "engine/tween/tween.h"
#include "engine/ui/pointer_routing.h"

namespace engine {

Runtime::Runtime(std::vector<SceneDefinition> buildList, float fixedFrameTime)
    : clock_(fixedFrameTime), scenes_(std::move(buildList)) {
  SetCurrentClock(&clock_);
  SetCurrentSceneManager(&scenes_);
  scenes_.SetBuiltHook([](Scene& scene) { nav::BakeScene(scene); });
}

Runtime::~Runtime() {
  if (engine::Scenes() == &scenes_) SetCurrentSceneManager(nullptr);
  SetCurrentClock(nullptr);
}

void Runtime::Start(int buildIndex) {
  scenes_.LoadScene(buildIndex);
  scenes_.ApplyPendingLoad();
}

void Runtime::Frame(float realElapsed) {
  const int steps = clock_.BeginFrame(realElapsed);
  Scene* scene = scenes_.ActiveScene();
  if (scene) {
    scene->RunPendingStarts();
    for (int i = 0; i < steps; ++i) {
      scene->RunFixedUpdate();
      physics::StepScene(*scene, Clock::kFixedStep);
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
    nav::UpdateScene(*scene, clock_.State().deltaTime);
    anim::UpdateScene(*scene, clock_.State().deltaTime);
    scene->RunLateUpdate();
    if (draw_) draw_(*scene, clock_.State().deltaTime);
    scene->FlushDestroyed();
  }
  scenes_.ApplyPendingLoad();
}

void Runtime::RunFrames(long long frames) {
  for (long long i = 0; i < frames; ++i) Frame(clock_.FixedFrameTime());
}

}  // namespace engine
