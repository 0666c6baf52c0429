// Cost of one tween frame with many tweens running, as in a busy level (pickups bobbing, UI popping).
//
// Run: build/bench/tween_bench
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/tween/tween.h"

namespace {

namespace tw = engine::tween;

void BM_UpdateRunningTweens(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  // The vector gets its full size before any tween starts, because the callbacks below hold
  // references to its elements and a later growth would leave them dangling.
  std::vector<float> values(count, 0.0f);
  for (float& v : values)
    tw::To<float>(
        &v, nullptr, [&v] { return v; }, [&v](float x) { v = x; }, 1.0f, 1.0f)
        .SetLoops(-1, tw::LoopType::Yoyo);
  for (auto _ : state) {
    tw::Update(1.0f / 60.0f);
    benchmark::DoNotOptimize(values.data());
  }
  tw::KillAll();
  // Counts one item per tween per frame, so 10 iterations over 100 tweens report 1000 items.
  state.SetItemsProcessed(static_cast<long long>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_UpdateRunningTweens)->Arg(100)->Arg(1000);

void BM_SequenceOfThree(benchmark::State& state) {
  float x = 0.0f;
  for (auto _ : state) {
    tw::Sequence seq = tw::NewSequence();
    for (float end : {1.0f, 3.0f, 0.0f})
      seq.Append(tw::To<float>(
          &x, nullptr, [&x] { return x; }, [&x](float v) { x = v; }, end, 0.1f));
    // Twenty frames of 1/60 s cover about 0.33 s, just past the 0.3 s that three appended 0.1 s
    // tweens take.
    for (int frame = 0; frame < 20; ++frame) tw::Update(1.0f / 60.0f);
    benchmark::DoNotOptimize(x);
  }
  tw::KillAll();
}
BENCHMARK(BM_SequenceOfThree);

}  // namespace

BENCHMARK_MAIN();
