// Player: the hero.
//
// For now it carries what the game spine and the joystick touch: its movement
// speed (the hand-over to the second phase sets it to 0), the input vector,
// the power multiplier of the power upgrade and the squash effect played after
// an upgrade. Movement, pickups, growth and firing come with the first-phase
// and second-phase work.
#pragma once

#include <glm/vec3.hpp>

#include "engine/scene/component.h"

namespace game {

class Player : public engine::Cloneable<Player> {
 public:
  float moveSpeed = 0.0f;
  float extraUpgradePowerMultiplier = 1.0f;
  int extraSizeUpgradeSubLevel = 0;
  bool isEffectPlayingNow = false;

  // The purchase squash, one at a time: a second call while it plays does nothing.
  void UpgradeEffect();
  // The movement vector of this frame, from the joystick.
  void SetInput(glm::vec3 movement) { _movement = movement; }
  glm::vec3 Movement() const { return _movement; }

 private:
  engine::Routine UpgradeEffectRoutine();

  glm::vec3 _movement{0.0f};
};

}  // namespace game
