#include "game/combat/projectile_display.h"

namespace game {

void ProjectileDisplay::ActivateBullet(engine::Transform&, BulletTypeSO& bullet, engine::Transform&) {
  bulletTypeSo = &bullet;
}
void ProjectileDisplay::Launch(glm::vec3 pos) { target = pos; }
glm::vec3 ProjectileDisplay::CalculateLaunchData() { return glm::vec3(0.0f); }
engine::Routine ProjectileDisplay::Explode() { co_return; }
void ProjectileDisplay::OnFixedUpdate() {}
void ProjectileDisplay::OnTriggerEnter(const engine::Contact&) {}
void ProjectileDisplay::OnCollisionEnter(const engine::Contact&) {}

}  // namespace game
