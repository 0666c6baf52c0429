#include "game/combat/fire_manager.h"

#include "game/core/singleton.h"

namespace game {

engine::Ref<FireManager> FireManager::instance;

void FireManager::OnCreate() { RegisterSingleton(instance, *this); }

void FireManager::OnEnable() {
  if (bullets) bullets->SpawnPool(gameObject().scene());
}

void FireManager::Fire(BulletTypeSO&, engine::Transform&, engine::GameObject&, engine::Transform&) {}

}  // namespace game
