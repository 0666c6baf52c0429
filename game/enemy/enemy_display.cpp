#include "game/enemy/enemy_display.h"

#include "engine/scene/game_object.h"
#include "game/enemy/character_canvas.h"

namespace game {

bool EnemyDisplay::TakeDamage(ProjectileDisplay&) { return !_isDead; }
void EnemyDisplay::TakeExplodeDamage(ProjectileDisplay&) {}
void EnemyDisplay::ChangeColorOnDamage() {}
void EnemyDisplay::Death() {}
void EnemyDisplay::ExplodeEffect(glm::vec3) {}
void EnemyDisplay::OnEnable() {}
engine::Routine EnemyDisplay::Activate() { co_return; }
engine::Routine EnemyDisplay::Damage() { co_return; }
engine::Routine EnemyDisplay::FadeOut() { co_return; }

void EnemyDisplay::ToIdle() {
  if (animator) animator->SetBool("isWalking", false);
  if (agent) {
    agent->speed = 0.0f;
    agent->stoppingDistance = 50.0f;
    agent->acceleration = 1000.0f;
  }
  if (auto* body = gameObject().GetComponent<engine::physics::Rigidbody>()) body->SetKinematic(true);
}

void EnemyDisplay::RemapReferences(const engine::CloneMap& map) {
  map.Remap(animator);
  map.Remap(skeleton);
  map.Remap(agent);
  map.Remap(capsuleCollider);
  for (auto& r : bodyRenderers) map.Remap(r);
  map.Remap(characterCanvas);
  map.Remap(canvasPosition);
  map.Remap(hitParticle);
}

}  // namespace game
