// EnemyItemDisplay: something an enemy carries (a helmet, a pack) that falls
// off when the enemy dies, once.
#pragma once

#include "engine/scene/component.h"

namespace game {

class EnemyItemDisplay : public engine::Cloneable<EnemyItemDisplay> {
 public:
  bool isDropped = false;

  void Drop();
};

}  // namespace game
