// The work a scene repeats all the time (routines started and ended, tweens made and called back, events
// raised while listeners come and go) allocates nothing once it has warmed up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "bench/alloc_counter.h"
#include "engine/core/clock.h"
#include "engine/core/event_channel.h"
#include "engine/scene/scene.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"

namespace {

namespace tw = engine::tween;

// What a collected pickup does: a short routine that pops its object with a tween, waits for it and calls back.
class Popper : public engine::Cloneable<Popper> {
 public:
  int landed = 0;
  void Pop() {
    if (!busy_) StartRoutine(PopRoutine());
  }

 private:
  engine::Routine PopRoutine() {
    busy_ = true;
    engine::Transform& t = transform();
    const glm::vec3 rest = t.LocalScale();
    const int before = landed;
    tw::Handle shrink = tw::ScaleTo(t, rest * 0.7f, 0.05f).OnComplete([this, &t, rest] {
      tw::ScaleTo(t, rest, 0.05f).SetEase(tw::Ease::OutBounce).OnComplete([this] { ++landed; });
    });
    co_await tw::WaitForCompletion(shrink);
    auto grown = [this, before, rest, &t] { return landed > before && t.LocalScale() == rest; };
    co_await engine::WaitUntil(grown);
    co_await engine::WaitSeconds{0.02f};
    busy_ = false;
  }
  bool busy_ = false;
};

class PooledWorkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tw::KillAll();
    engine::SetCurrentClock(&clock);
    scene.Awaken();
  }
  void TearDown() override {
    tw::KillAll();
    engine::SetCurrentClock(nullptr);
  }
  // Frames as the runtime runs them, each starting `pops` routines; answers the allocations of the last `counted`.
  long long Run(int frames, int pops, int counted) {
    long long made = 0;
    for (int f = 0; f < frames; ++f) {
      const bool count = f >= frames - counted;
      if (count) bench::ResetAllocCount();
      clock.BeginFrame(0.0f);
      for (int i = 0; i < pops; ++i) poppers[static_cast<std::size_t>((f * pops + i) % 8)]->Pop();
      scene.RunUpdate();
      scene.RunRoutines();
      tw::Update(clock.State().deltaTime);
      if (count) made += bench::AllocCount();
    }
    return made;
  }

  engine::Clock clock{1.0f / 60.0f};
  engine::Scene scene{"pooled"};
  std::vector<Popper*> poppers = [this] {
    std::vector<Popper*> list;
    for (int i = 0; i < 8; ++i) list.push_back(&scene.CreateObject("popper").AddComponent<Popper>());
    return list;
  }();
};

TEST_F(PooledWorkTest, RoutinesAndTweensMadeEveryFrameAllocateNothingOnceWarm) {
  Run(120, 2, 0);  // fills the pools and the lists to their working size
  EXPECT_EQ(Run(240, 2, 240), 0);
  int landed = 0;
  for (const Popper* p : poppers) landed += p->landed;
  EXPECT_GT(landed, 100) << "the routines must really have run their tweens";
}

struct Guest {
  engine::EventChannel<int>* channel = nullptr;
  Guest* other = nullptr;
  std::vector<std::string>* log = nullptr;
  std::string name;
  void Hear(int v) { log->push_back(name + ":" + std::to_string(v)); }
  // Swaps the other guest out and back in, and raises the channel again from inside.
  void Juggle(int v) {
    log->push_back(name + ":" + std::to_string(v));
    channel->RemoveListener<&Guest::Hear>(*other);
    channel->AddListener<&Guest::Hear>(*other);
    if (v == 1) channel->Invoke(2);
  }
};

TEST(EventChannelInvokeTest, ListenersComingAndGoingDuringAnInvokeNeitherAllocateNorChangeWhoIsCalled) {
  engine::EventChannel<int> channel;
  std::vector<std::string> log;
  log.reserve(64);
  Guest juggler{&channel, nullptr, &log, "j"}, guest{&channel, nullptr, &log, "g"};
  juggler.other = &guest;
  channel.AddListener<&Guest::Juggle>(juggler);
  channel.AddListener<&Guest::Hear>(guest);
  channel.Invoke(0);  // warm: the list has room for a listener re-added during an invoke
  log.clear();

  bench::ResetAllocCount();
  channel.Invoke(1);
  EXPECT_EQ(bench::AllocCount(), 0);
  // The outer invoke still calls the guest it began with (removed and re-added meanwhile), once; the inner one
  // began after the re-adding and calls the new registration; the one re-added inside it waits for the next.
  EXPECT_EQ(log, (std::vector<std::string>{"j:1", "j:2", "g:2", "g:1"}));
  EXPECT_EQ(channel.ListenerCount(), 2u);
  log.clear();
  channel.Invoke(3);
  EXPECT_EQ(log, (std::vector<std::string>{"j:3", "g:3"}));
}

}  // namespace
