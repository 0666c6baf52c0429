// AutoBehaviour: a behaviour that looks up its own transform once and keeps it.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/transform.h"

namespace game {

class AutoBehaviour : public engine::Behaviour {
 public:
  AutoBehaviour() = default;
  AutoBehaviour(const AutoBehaviour& other) : engine::Behaviour(other) {}  // a copy looks up its own

 protected:
  engine::Transform& transform() const;

 private:
  mutable engine::Transform* _transform = nullptr;
};

}  // namespace game
