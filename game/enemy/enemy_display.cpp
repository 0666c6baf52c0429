#include "game/enemy/enemy_display.h"

#include "engine/scene/game_object.h"

namespace game {

void EnemyDisplay::ToIdle() {
  if (animator) animator->SetBool("isWalking", false);
  if (agent) {
    agent->speed = 0.0f;
    agent->stoppingDistance = 50.0f;
    agent->acceleration = 1000.0f;
  }
  if (auto* body = gameObject().GetComponent<engine::physics::Rigidbody>()) body->SetKinematic(true);
}

}  // namespace game
