// Frame cost of a busy scene: 10,000 objects with a behaviour each, 1,000 of
// them also running a routine that keeps a tween going. A timed headless run
// at a fixed frame time; prints the median and p99 of the wall time per frame.
//
// Run: build/bench/scene_frame_bench [frames]   (default 2000 after 120 warm-up frames)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/runtime/runtime.h"
#include "engine/scene/scene.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"

namespace {

constexpr int kObjects = 10000;
constexpr int kAnimated = 1000;

// Every object has one: the per-frame dispatch is part of the cost.
class Ticker : public engine::Cloneable<Ticker> {
 public:
  int ticks = 0;

 protected:
  void OnUpdate() override { ++ticks; }
};

class Pulser : public engine::Cloneable<Pulser> {
 public:
  float delay = 0.0f;  // spreads the pulses so the frames are alike

 protected:
  void OnStart() override { StartRoutine(Pulse()); }

 private:
  engine::Routine Pulse() {
    co_await engine::WaitSeconds{delay};
    for (;;) {
      const float size = grown_ ? 1.0f : 1.3f;
      grown_ = !grown_;
      co_await engine::tween::WaitForCompletion(engine::tween::ScaleTo(transform(), glm::vec3(size), 0.5f));
    }
  }
  bool grown_ = false;
};

void Build(engine::Scene& scene) {
  for (int i = 0; i < kObjects; ++i) {
    engine::GameObject& o = scene.CreateObject("object");
    o.transform().SetPosition({static_cast<float>(i % 100), 0.0f, static_cast<float>(i / 100)});
    o.AddComponent<Ticker>();
    if (i % (kObjects / kAnimated) == 0) o.AddComponent<Pulser>().delay = static_cast<float>(i % 31) / 60.0f;
  }
}

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  const auto index = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(index, v.size() - 1)];
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
  engine::Runtime runtime({{"bench", Build}}, 1.0f / 60.0f);
  runtime.Start(0);
  runtime.RunFrames(120);
  std::vector<double> micros;
  micros.reserve(static_cast<std::size_t>(frames));
  double tweens = 0.0;
  for (int i = 0; i < frames; ++i) {
    const auto start = std::chrono::steady_clock::now();
    runtime.Frame();
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    tweens += static_cast<double>(engine::tween::ActiveCount());
  }
  std::printf("scene_frame_bench: %d objects, %d with a routine and a tween, %d frames\n", kObjects, kAnimated, frames);
  std::printf("  median %.1f us per frame, p99 %.1f us per frame, %.0f tweens running on average\n",
              Percentile(micros, 0.5), Percentile(micros, 0.99), tweens / frames);
  return 0;
}
