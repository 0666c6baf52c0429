#include "engine/runtime/runtime.h"

#include "engine/tween/tween.h"
#include "engine/ui/pointer_routing.h"

namespace engine {

Runtime::Runtime(std::vector<SceneDefinition> buildList, float fixedFrameTime)
    : clock_(fixedFrameTime), scenes_(std::move(buildList)) {
  SetCurrentClock(&clock_);
  SetCurrentSceneManager(&scenes_);
}

Runtime::~Runtime() {
  if (engine::Scenes() == &scenes_) SetCurrentSceneManager(nullptr);
  SetCurrentClock(nullptr);
}

void Runtime::Start(int buildIndex) {
  scenes_.LoadScene(buildIndex);
  ApplySceneChange();
}

void Runtime::ApplySceneChange() {
  if (!scenes_.ApplyPendingLoad()) return;
  for (auto& hook : loadedHooks_) hook(*scenes_.ActiveScene());
}

void Runtime::Frame(float realElapsed) {
  const int steps = clock_.BeginFrame(realElapsed);
  Scene* scene = scenes_.ActiveScene();
  if (scene) {
    scene->RunPendingStarts();
    for (int i = 0; i < steps; ++i) {
      scene->RunFixedUpdate();
      for (auto& hook : physicsHooks_) hook(*scene, Clock::kFixedStep);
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
    scene->RunLateUpdate();
    for (auto& hook : renderHooks_) hook(*scene);
    scene->FlushDestroyed();
  }
  ApplySceneChange();
}

void Runtime::RunFrames(long long frames) {
  for (long long i = 0; i < frames; ++i) Frame(clock_.FixedFrameTime());
}

}  // namespace engine
