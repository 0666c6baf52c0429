// The enabled animators of one scene, kept as a scene module so a scene without animators pays
// nothing per frame. Internal to engine/anim.
#pragma once

#include <algorithm>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/scene/ref.h"

namespace engine {
class Scene;
}

namespace engine::anim {

struct AnimatorSet {
  explicit AnimatorSet(Scene&) {}

  void Add(Animator& a) {
    if (std::find(animators.begin(), animators.end(), &a) == animators.end()) animators.emplace_back(&a);
  }
  void Remove(Animator& a) {
    std::erase_if(animators, [&](const Ref<Animator>& r) { return r.Get() == &a || !r; });
  }

  std::vector<Ref<Animator>> animators;  // in the order they were enabled
};

}  // namespace engine::anim
