// A small second-phase scene built by hand: a main camera, the game manager
// (health-bar template, death-effect pool, a hero that only lends its power
// multiplier), the level controller with one wave of enemies made by the
// level's own enemy builder under an inactive second-phase root, and a ground
// with a baked navigation surface. Stepped by a real frame loop at 1/60 s.
// The items' meshes are registered; nothing else of the art is.
// Projectiles are plain objects carrying a disabled ProjectileDisplay: the
// enemy reads only their bullet type and place.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/nav/nav_surface.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_colliders.h"
#include "engine/prefs/preference_store.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween.h"
#include "game/art/enemy_art.h"
#include "game/combat/projectile_display.h"
#include "game/core/bullet_type_so.h"
#include "game/core/game_manager.h"
#include "game/core/pool_object.h"
#include "game/core/template_library.h"
#include "game/enemy/character_canvas.h"
#include "game/enemy/enemy_builder.h"
#include "game/enemy/enemy_display.h"
#include "game/level/level_display.h"
#include "game/player/player.h"
#include "support/scene_test.h"

namespace enemy_test {

inline constexpr float kFrame = 1.0f / 60.0f;

class EnemyScene : public testing_support::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    game::art::RegisterEnemyArt();  // what the items are shaped from when they fall
    hitPool.poolObject = game::FindTemplate("HitParticle");
    hitPool.count = 1;
    deathPool.poolObject = game::FindTemplate("DeathParticle");
    deathPool.count = 2;
  }

  // Builds and loads the scene; hooks have run, no frame yet, the enemies are still inactive.
  void Load() {
    std::vector<engine::SceneDefinition> list;
    list.push_back({"Arena", [this](engine::Scene& scene) { Build(scene); }});
    list.push_back({"Empty", [](engine::Scene& scene) { scene.CreateObject("Nothing"); }});
    StartScenes(std::move(list));
  }
  // Gives every enemy `health` and starts the second phase, as the level does.
  void Activate(float health) {
    for (game::EnemyDisplay* e : enemies) e->maxHealth = health;
    secondPhase->SetActive(true);
  }
  // Activated and past the start of the walk.
  void ActivateAndSettle(float health) {
    Activate(health);
    Seconds(game::EnemyDisplay::kActivateSeconds + 0.1);
  }
  void Frames(long long n) { runtime->RunFrames(n); }
  void Seconds(double s) { Frames(std::llround(s * 60.0)); }

  // A projectile of a new bullet type of `power`, lying at `at`, that will not fly by itself.
  game::ProjectileDisplay& Shot(float power, glm::vec3 at = glm::vec3(0.0f, 1.0f, 0.0f), bool explodes = false) {
    game::BulletTypeSO& type = types.emplace_back();
    type.power = power;
    type.canExplode = explodes;
    type.explodeRadius = explodes ? 3.0f : 0.0f;
    engine::GameObject& o = Scene().CreateObject("Projectile " + std::to_string(types.size()));
    o.transform().SetPosition(at);
    auto& p = o.AddComponent<game::ProjectileDisplay>();
    p.SetEnabled(false);
    p.bulletTypeSo = &type;
    return p;
  }

  engine::Scene& Scene() const { return *runtime->ActiveScene(); }
  game::EnemyDisplay& Enemy(std::size_t i = 0) const { return *enemies.at(i); }
  game::LevelDisplay& Level() const { return *game::LevelDisplay::instance; }
  engine::Transform& Bone(engine::anim::HumanBone bone, std::size_t i = 0) const {
    return *Enemy(i).skeleton->Bone(bone);
  }
  // Pooled death effects now showing.
  int DeathEffectsShown() const {
    int shown = 0;
    for (const auto& effect : deathPool.spawnedPool)
      if (effect && effect->ActiveSelf()) ++shown;
    return shown;
  }

  // Set before Load().
  std::vector<glm::vec3> placements{{3.0f, 0.0f, 12.0f}};
  bool withGameManager = true;
  bool withLevel = true;
  bool withBarTemplate = true;
  float powerMultiplier = 1.0f;

  std::deque<game::BulletTypeSO> types;
  game::PoolObject hitPool;
  game::PoolObject deathPool;
  std::vector<game::EnemyDisplay*> enemies;
  engine::GameObject* secondPhase = nullptr;
  engine::Camera* camera = nullptr;

 private:
  void Build(engine::Scene& scene) {
    engine::GameObject& cameraObject = scene.CreateObject("Main Camera");
    cameraObject.tag = "MainCamera";
    cameraObject.transform().SetPosition({0.0f, 7.0f, -17.0f});
    cameraObject.transform().SetEulerAngles({22.0f, 0.0f, 0.0f});
    camera = &cameraObject.AddComponent<engine::Camera>();

    if (withGameManager) {
      auto& gm = scene.CreateObject("GameManager").AddComponent<game::GameManager>();
      if (withBarTemplate) gm.characterCanvasPrefab = game::FindTemplate("CharacterCanvas");
      gm.particlePool = &hitPool;
      gm.deathParticlePool = &deathPool;
      // The hero only lends its multiplier: it never becomes active.
      engine::GameObject& heroObject = scene.CreateObject("Player");
      heroObject.SetActive(false);
      auto& hero = heroObject.AddComponent<game::Player>();
      hero.extraUpgradePowerMultiplier = powerMultiplier;
      gm.player = &hero;
    }

    engine::GameObject& ground = scene.CreateObject("Ground");
    ground.layer = engine::physics::LayerIndex("Ground");
    ground.transform().SetPosition({0.0f, -0.5f, 0.0f});
    ground.AddComponent<engine::physics::BoxCollider>(glm::vec3(30.0f, 1.0f, 40.0f));
    ground.AddComponent<engine::nav::NavSurface>().size = {30.0f, 1.0f, 40.0f};

    secondPhase = &scene.CreateObject("SecondPhase");
    engine::GameObject& wave = scene.CreateObject("Wave 1", &secondPhase->transform());
    enemies.clear();
    for (std::size_t i = 0; i < placements.size(); ++i)
      enemies.push_back(&game::BuildEnemy(scene, wave.transform(), {placements[i], true}, static_cast<int>(i) + 1));
    secondPhase->SetActive(false);

    if (withLevel) {
      auto& level = scene.CreateObject("LevelDisplay").AddComponent<game::LevelDisplay>();
      level.enemyWaves = {&wave};
    }
  }
};

}  // namespace enemy_test
