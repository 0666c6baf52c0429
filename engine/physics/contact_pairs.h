// The pair table behind contact events: which collider pairs touch, and which
// of them began touching in the last step. Fed with Bullet's manifolds after
// every step; a pair begins when one of its points reaches zero distance and
// goes on while Bullet keeps any point for it, so resting contacts that jitter
// raise nothing new. Only pairs that were not touching are measured.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace engine::physics {

class Collider;

class ContactPairs {
 public:
  struct Touch {
    uint64_t key = 0;  // lower serial in the high half: deterministic order
    Collider* a = nullptr;
    Collider* b = nullptr;
    // Where the pair came from, for measuring: the caller's manifold and point (-1: any point), and whether
    // a and b are the manifold's second and first object.
    const void* source = nullptr;
    int point = -1;
    bool flipped = false;
    // Filled by measuring.
    float distance = 0.0f;
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f};  // from b towards a
  };

  // A pair that touches, as kept from one step to the next.
  struct Held {
    uint64_t key = 0;
    Collider* a = nullptr;
    Collider* b = nullptr;
  };

  // A pair seen in this step's manifolds; a pair may come from several manifolds or points.
  void Add(Collider* a, uint32_t serialA, Collider* b, uint32_t serialB, const void* source, int point) {
    bool flipped = false;
    if (serialA > serialB) {
      std::swap(a, b);
      std::swap(serialA, serialB);
      flipped = true;
    }
    Touch t;
    t.key = (uint64_t{serialA} << 32) | serialB;
    t.a = a;
    t.b = b;
    t.source = source;
    t.point = point;
    t.flipped = flipped;
    candidates_.push_back(t);
  }

  // Ends a step: appends the pairs that began touching to `began`, in key order. `measure(Touch&)` fills the
  // distance, position and normal of a candidate that was not touching before. A touching pair that was not
  // seen this step goes on touching if `resting(const Held&)` says so (both sides asleep, not looked at).
  template <class Measure>
  void Finish(std::vector<Touch>& began, Measure&& measure) {
    Finish(began, measure, [](const Held&) { return false; });
  }
  template <class Measure, class Resting>
  void Finish(std::vector<Touch>& began, Measure&& measure, Resting&& resting) {
    std::sort(candidates_.begin(), candidates_.end(), [](const Touch& x, const Touch& y) { return x.key < y.key; });
    next_.clear();
    auto old = touching_.begin();
    for (auto it = candidates_.begin(); it != candidates_.end();) {
      const uint64_t key = it->key;
      auto end = it;
      while (end != candidates_.end() && end->key == key) ++end;
      for (; old != touching_.end() && old->key < key; ++old)
        if (resting(*old)) next_.push_back(*old);
      if (old != touching_.end() && old->key == key) {
        next_.push_back({key, it->a, it->b});
      } else {
        Touch* deepest = nullptr;
        for (auto c = it; c != end; ++c) {
          measure(*c);
          if (!deepest || c->distance < deepest->distance) deepest = &*c;
        }
        if (deepest->distance <= 0.0f) {
          next_.push_back({key, deepest->a, deepest->b});
          began.push_back(*deepest);
        }
      }
      it = end;
    }
    for (; old != touching_.end(); ++old)
      if (resting(*old)) next_.push_back(*old);
    touching_.swap(next_);
    candidates_.clear();
  }

  // Drops every pair of a collider that leaves.
  void Forget(const Collider* c) {
    std::erase_if(touching_, [c](const Held& t) { return t.a == c || t.b == c; });
  }

 private:
  std::vector<Touch> candidates_;
  std::vector<Held> touching_;  // sorted by key
  std::vector<Held> next_;
};

}  // namespace engine::physics
