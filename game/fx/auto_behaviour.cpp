/*
 * Fills the cached pointer inside a const accessor, which is why the field is mutable.
 */
#include "game/fx/auto_behaviour.h"

namespace game {

engine::Transform& AutoBehaviour::transform() const {
  if (!_transform) _transform = &engine::Behaviour::transform();
  return *_transform;
}

}  // namespace game
