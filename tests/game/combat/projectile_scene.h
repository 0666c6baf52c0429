// A small second-phase scene for projectiles: a game manager (with its "temp"
// parent, the hit-effect pool and a height curve), the launcher, a ground
// 120 x 120 with its top at y = 0, a muzzle at (0, 1, 0) facing +Z, and
// collected bullets built as the field builds pickups (solid ball switched
// off, no body, a trail, a "Model" and a "GroundParticle" child), parked in a
// magazine. Enemies come from the game's own builder, built with the scene. Stepped by a real frame
// loop at 1/60 s; the second build index is an empty scene to unload into.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_colliders.h"
#include "engine/prefs/preference_store.h"
#include "engine/prefs/prefs.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween.h"
#include "game/combat/fire_manager.h"
#include "game/combat/projectile_display.h"
#include "game/core/bullet_type_so.h"
#include "game/core/game_manager.h"
#include "game/core/pool_object.h"
#include "game/core/template_library.h"
#include "game/enemy/enemy_builder.h"
#include "game/magazine/pickup_display.h"
#include "support/scene_test.h"

namespace projectile_test {

namespace ph = engine::physics;

inline constexpr float kFrame = 1.0f / 60.0f;
inline constexpr glm::vec3 kMuzzle{0.0f, 1.0f, 0.0f};

class ProjectileScene : public testing_support::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    plain.itemIndex = 0;
    plain.itemName = "Plain";
    plain.power = 1.0f;
    explosive.itemIndex = 2;
    explosive.itemName = "Blast";
    explosive.power = 3.0f;
    explosive.canExplode = true;
    explosive.explodeRadius = 2.5f;
    hitPool.poolObject = game::FindTemplate("HitParticle");
    hitPool.count = 2;
  }

  // Builds and loads the scene; hooks have run, no frame yet.
  void Load() {
    std::vector<engine::SceneDefinition> list;
    list.push_back({"Projectiles", [this](engine::Scene& scene) { Build(scene); }});
    list.push_back({"Empty", [](engine::Scene&) {}});
    StartScenes(std::move(list));
  }
  engine::Scene& Scene() const { return *runtime->ActiveScene(); }
  void Frames(long long n) { runtime->RunFrames(n); }
  // Frame by frame until `done` holds; answers the frames it took, or -1 when it did not within `limit`.
  template <class Done>
  int FramesUntil(Done done, int limit = 300) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return i;
      Frames(1);
    }
    return done() ? limit : -1;
  }

  // A collected bullet of `type` riding in the magazine, as the hero leaves it before a shot.
  engine::GameObject& Bullet(game::BulletTypeSO& type) {
    engine::Scene& scene = Scene();
    engine::GameObject& o = scene.CreateObject("Bullet " + std::to_string(++bulletCount), &magazine->transform());
    o.transform().SetLocalScale(glm::vec3(0.6f));
    o.AddComponent<ph::SphereCollider>(0.35f).SetEnabled(false);
    auto& trail = o.AddComponent<engine::TrailRenderer>();
    engine::GameObject& model = scene.CreateObject("Model", &o.transform());
    model.AddComponent<engine::MeshRenderer>().mesh = "sphere";
    engine::GameObject& glow = scene.CreateObject("GroundParticle", &o.transform());
    glow.transform().SetLocalPosition({0.0f, -0.35f, 0.0f});
    glow.AddComponent<engine::ParticleSystem>();
    auto& pickup = o.AddComponent<game::PickupDisplay>();
    pickup.bulletTypeSo = &type;
    pickup.isPicked = true;
    pickup.trailRenderer = &trail;
    trail.emitting = true;  // the hero switches it on before the shot
    return o;
  }
  // A bare point to aim at.
  engine::Transform& Mark(glm::vec3 position) {
    engine::GameObject& o = Scene().CreateObject("Mark");
    o.transform().SetPosition(position);
    return o.transform();
  }
  // Fires a fresh bullet of `type` at `target` the way the hero does.
  game::ProjectileDisplay& Shoot(game::BulletTypeSO& type, engine::Transform& target) {
    engine::GameObject& bullet = Bullet(type);
    game::FireManager::instance->Fire(type, muzzle->transform(), bullet, target);
    return *bullet.GetComponent<game::ProjectileDisplay>();
  }
  int ActiveHitEffects() const {
    int n = 0;
    for (const auto& effect : hitPool.spawnedPool)
      if (effect && effect->ActiveSelf()) ++n;
    return n;
  }
  int LogCount(const std::string& text) const {
    int n = 0;
    for (const auto& e : engine::log::Entries())
      if (e.message == text) ++n;
    return n;
  }

  game::BulletTypeSO plain;
  game::BulletTypeSO explosive;
  game::PoolObject hitPool;
  engine::AnimationCurve heightCurve;  // flat at 0 unless a test says otherwise
  bool withGround = true;
  std::vector<glm::vec3> enemyPositions;  // enemies of the game, built with the scene
  float enemyHealth = 1000.0f;            // outlives every shot unless a test says otherwise

  std::vector<game::EnemyDisplay*> enemies;

  engine::GameObject* muzzle = nullptr;
  engine::GameObject* magazine = nullptr;
  engine::GameObject* ground = nullptr;
  int bulletCount = 0;

 private:
  void Build(engine::Scene& scene) {
    auto& gm = scene.CreateObject("GameManager").AddComponent<game::GameManager>();
    gm.particlePool = &hitPool;
    gm.bulletTypes = {&plain, &explosive};
    gm.bulletHeightCurve = heightCurve;
    scene.CreateObject("FireManager").AddComponent<game::FireManager>();
    if (withGround) {
      ground = &scene.CreateObject("Arena");
      ground->transform().SetPosition({0.0f, -0.5f, 0.0f});
      ground->AddComponent<ph::BoxCollider>(glm::vec3(120.0f, 1.0f, 120.0f));
    }
    muzzle = &scene.CreateObject("BarrelEnd");
    muzzle->transform().SetPosition(kMuzzle);
    engine::GameObject& wave = scene.CreateObject("Wave");
    enemies.clear();
    for (const glm::vec3& at : enemyPositions) {
      game::EnemyDisplay& enemy =
          game::BuildEnemy(scene, wave.transform(), {at, true}, static_cast<int>(enemies.size()) + 1);
      enemy.maxHealth = enemyHealth;
      enemies.push_back(&enemy);
    }
    magazine = &scene.CreateObject("Magazine");
    magazine->transform().SetPosition({-3.0f, 2.0f, -2.0f});
    magazine->transform().SetLocalScale(glm::vec3(0.5f));
  }
};

}  // namespace projectile_test
