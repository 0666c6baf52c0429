// Scene singletons: the first behaviour of its kind in a scene becomes the
// static instance; a later duplicate destroys its own scene object. The
// previous scene's instance reads as empty once that scene is gone.
#pragma once

#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"

namespace game {

// Call from OnCreate. Answers false when `self` was a duplicate and is being destroyed.
template <class T>
bool RegisterSingleton(engine::Ref<T>& instance, T& self) {
  if (!instance) {
    instance = engine::Ref<T>(&self);
    return true;
  }
  if (instance.Get() == &self) return true;
  engine::Destroy(self.gameObject());
  return false;
}

}  // namespace game
