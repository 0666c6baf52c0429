#include "game/combat/fire_manager.h"

#include "engine/core/log.h"
#include "engine/physics/layers.h"
#include "engine/scene/scene.h"
#include "game/combat/projectile_display.h"
#include "game/core/game_manager.h"
#include "game/core/singleton.h"

namespace game {

engine::Ref<FireManager> FireManager::instance;

namespace {

// Shots in flight pass through each other: a volley converging on one enemy must not knock itself off course.
int ProjectileLayer() {
  static const int layer = [] {
    const int l = engine::physics::RegisterLayer("Projectile");
    engine::physics::IgnoreLayerCollision(l, l);
    return l;
  }();
  return layer;
}

}  // namespace

void FireManager::OnCreate() { RegisterSingleton(instance, *this); }

void FireManager::OnEnable() {
  if (bullets) bullets->SpawnPool(gameObject().scene());
}

void FireManager::Fire(BulletTypeSO& bulletTypeSo, engine::Transform& firePosition, engine::GameObject& bullet,
                       engine::Transform& target) {
  if (bullet.GetComponent<ProjectileDisplay>()) {
    engine::log::Error("fire", "\"" + bullet.name + "\" was fired already; a bullet flies once, the shot is skipped");
    return;
  }
  // Out of the magazine, or it would move with the parked line. Without the game manager's "temp" the
  // projectile flies at the scene root.
  const GameManager* gm = GameManager::instance.Get();
  engine::GameObject* temp = gm ? gm->tempParent.Get() : nullptr;
  if (temp && &temp->scene() != &bullet.scene()) temp = nullptr;
  bullet.transform().SetParent(temp ? &temp->transform() : nullptr, true);

  // Before its body and colliders join the world, so the layer holds for every pair they make.
  if (const int layer = ProjectileLayer(); layer >= 0) bullet.layer = layer;
  auto& projectile = bullet.AddComponent<ProjectileDisplay>();
  projectile.ActivateBullet(firePosition, bulletTypeSo, target);
  bullet.SetActive(true);
}

}  // namespace game
