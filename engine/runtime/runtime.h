// The frame loop.
//
// One Runtime runs the game: it owns the clock and the scene manager and runs
// every frame in this order (docs/architecture.md explains why):
//   1. the clock starts the frame and says how many 0.02 s physics steps are due;
//   2. OnStart of behaviours enabled since the last frame;
//   3. per physics step: OnFixedUpdate, then the world's step and its contact events;
//   4. input for this frame, and the interface's pointer events (layout, then clicks);
//   5. OnUpdate in scene order;
//   6. routines whose wait is over;
//   7. tweens;
//   8. navigation agents, then animation;
//   9. OnLateUpdate (the camera's late step);
//  10. drawing: the draw hook, if one is set (the app renders; headless runs have none);
//  11. deferred destruction, then a requested scene change.
// A scene's navigation mesh is baked after its builder ran and before its hooks.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/clock.h"
#include "engine/input/input.h"
#include "engine/scene/scene_manager.h"

namespace engine {

class Runtime {
 public:
  // fixedFrameTime > 0 runs every frame at exactly that length (headless runs, tests).
  Runtime(std::vector<SceneDefinition> buildList, float fixedFrameTime);
  ~Runtime();
  Runtime(const Runtime&) = delete;

  // Loads a scene at once (normally build index 0, the boot scene).
  void Start(int buildIndex = 0);
  // Runs one frame; `realElapsed` is the wall time since the last frame and is ignored at a fixed frame time.
  void Frame(float realElapsed = 0.0f);
  // Runs `frames` frames at the fixed frame time.
  void RunFrames(long long frames);

  void SetInputSource(input::Source* source) { input_ = source; }
  // Called once per frame with the active scene and the frame's delta time, after the late step and before
  // destruction and scene changes. Empty: nothing is drawn.
  using DrawHook = std::function<void(Scene&, float deltaTime)>;
  void SetDrawHook(DrawHook hook) { draw_ = std::move(hook); }

  // Where the last frame's time went, in microseconds, when measuring is on (benchmarks); all zero otherwise.
  struct FrameCosts {
    double physics = 0.0;     // fixed steps: the physics world and its contact events
    double navigation = 0.0;  // agents
    double animation = 0.0;   // animators posing skeletons
    double total = 0.0;       // the whole frame
  };
  void SetMeasureCosts(bool on) { measure_ = on; }
  const FrameCosts& LastFrameCosts() const { return costs_; }

  SceneManager& Scenes() { return scenes_; }
  const Clock& GetClock() const { return clock_; }
  Scene* ActiveScene() const { return scenes_.ActiveScene(); }

 private:
  Clock clock_;
  SceneManager scenes_;
  input::Source* input_ = nullptr;
  DrawHook draw_;
  bool measure_ = false;
  FrameCosts costs_;
};

}  // namespace engine
