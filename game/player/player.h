// Player: the hero.
//
// For now it carries what the game spine touches: its movement speed (the
// hand-over to the second phase sets it to 0), the power multiplier of the
// power upgrade and the squash effect played after an upgrade. Steering,
// pickups, growth and firing come with the first-phase and second-phase work.
#pragma once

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

 private:
  engine::Routine UpgradeEffectRoutine();
};

}  // namespace game
