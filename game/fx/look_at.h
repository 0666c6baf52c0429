// LookAt: keeps the object's forward axis on a target, world up as the up hint.
#pragma once

#include "engine/scene/game_object.h"
#include "game/fx/auto_behaviour.h"

namespace game {

class LookAt : public engine::Cloneable<LookAt, AutoBehaviour> {
 public:
  engine::Ref<engine::GameObject> Target;

 protected:
  void OnUpdate() override;

 private:
  bool reportedNoTarget_ = false;
};

}  // namespace game
