// What the allocation benchmark and test watch in a frame: the built-in player with its own allocations counted
// apart (it may allocate), and the scene's objects and components, to tell a frame that built something (a slot
// added to the magazine line, an enemy turned ragdoll) from a steady one.
#pragma once

#include <unordered_set>
#include <vector>

#include "bench/alloc_counter.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene.h"
#include "game/bot/autoplay.h"

namespace bench {

struct CountedBot : engine::input::Source {
  void Poll(long long frame, std::vector<engine::input::Event>& out) override {
    const long long before = AllocCount();
    bot.Poll(frame, out);
    allocs += AllocCount() - before;
  }
  game::Autoplay bot;
  long long allocs = 0;
};

inline void CollectSceneParts(const engine::Runtime& runtime, std::unordered_set<const void*>& out) {
  out.clear();
  if (const engine::Scene* scene = runtime.ActiveScene())
    for (const auto& o : scene->Objects()) {
      out.insert(o.get());
      for (const auto& c : o->Components()) out.insert(c.get());
    }
}

}  // namespace bench
