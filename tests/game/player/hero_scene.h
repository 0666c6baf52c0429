// A small level scene built by hand around the hero: canvas, game manager,
// level controller, a main camera inside a rig, the magazine line, pickups and
// the hero with a trigger collider, a kinematic body, three growth stages and
// two weapons. Stepped by a real frame loop at 1/60 s, so contacts come from
// the physics world.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/blend_shapes.h"
#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_colliders.h"
#include "engine/platform/haptics.h"
#include "engine/prefs/preference_store.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/combat/weapon_display.h"
#include "game/core/bullet_type_so.h"
#include "game/core/game_manager.h"
#include "game/core/pool_object.h"
#include "game/core/template_library.h"
#include "game/core/upgrade_so.h"
#include "game/level/level_display.h"
#include "game/magazine/line_system.h"
#include "game/magazine/magazine_slot_template.h"
#include "game/magazine/pickup_display.h"
#include "game/player/player.h"
#include "game/ui/canvas_manager.h"

namespace hero_test {

namespace ph = engine::physics;

// Load hands this step to the runtime, and Seconds turns time into frames with a factor of 60, so
// the two must agree. Changing one alone would shift each duration the tests wait for.
inline constexpr float kFrame = 1.0f / 60.0f;
inline constexpr glm::vec3 kRigPosition{5.0f, 0.0f, 0.0f};  // the camera's local position differs from its world one
inline constexpr glm::vec3 kFar{0.0f, 0.0f, -50.0f};        // where the hero touches nothing

// An aggregate, so tests write it by position: PickupSetup{1, {2, 0, 3}, true, false} is a bonus
// pickup of type 1 at (2, 0, 3) with its active flag off. A new field belongs at the end, or those
// lists change meaning.
struct PickupSetup {
  int type = 0;  // index into HeroScene::types
  glm::vec3 position{0.0f};
  bool bonus = false;
  bool active = true;  // only kept for type 0: locked types start inactive by themselves
};

// Fixture that owns the game data and the runtime, while the scene's components hold plain
// pointers to that data. A test fills pickups and weaponCountToLevelUp first, calls Load, then
// steps frames and reads the hero, the level and the canvas. Loading again replaces the scene, so
// the object pointers below must be read anew, but types and stages keep their contents, including
// collectedCount.
class HeroScene : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::SetEcho(false);
    engine::log::Clear();
    // Preferences, the haptic counter, tweens and the log are process-wide, so each test has to
    // start them afresh. The in-memory store also keeps saved settings on the machine out of the
    // result.
    engine::prefs::Install(engine::PreferenceStore::InMemory());
    engine::haptics::ResetCount();
    engine::tween::KillAll();
    // Type 0 is open from the start; types 1 and 2 open at stages 1 and 2.
    const struct {
      int levelToUnlock;
      float power;
      const char* name;
    } kTypes[3] = {{0, 4.0f, "Plain"}, {1, 35.0f, "Heavy"}, {2, 1.0f, "Late"}};
    for (int i = 0; i < 3; ++i) {
      types[i] = game::BulletTypeSO{};
      types[i].levelToUnlock = kTypes[i].levelToUnlock;
      types[i].power = kTypes[i].power;
      // The index equals the type's place in the bulletTypes list given to the game manager, so
      // the two orders must stay the same.
      types[i].itemIndex = i;
      types[i].itemName = kTypes[i].name;
    }
    // Thresholds 10, 30, 60; sizes 1, 1.3, 1.6; three sub-levels per stage.
    for (int i = 0; i < 3; ++i) {
      game::UpgradeSO& s = stages[i];
      s.upgradeIndex = i;
      s.powerToNextUpgrade = std::vector<int>{10, 30, 60}[static_cast<std::size_t>(i)];
      s.baseMoveSpeed = 5.0f + static_cast<float>(i);
      s.baseSize = 1.0f + 0.3f * static_cast<float>(i);
      // The camera moves up and back by two units a stage: (0, 8, -8), (0, 10, -10), (0, 12, -12).
      s.cameraPos = {0.0f, 8.0f + 2.0f * static_cast<float>(i), -8.0f - 2.0f * static_cast<float>(i)};
      s.firstDistanceToPlayer = 1.0f + 0.5f * static_cast<float>(i);
      s.eachBetweenDistance = 0.8f + 0.2f * static_cast<float>(i);
      s.scaleOfMagazines = glm::vec3(1.0f + 0.2f * static_cast<float>(i));
      s.subLevelCountToNextLevel = 3;
    }
    popUps.poolObject = game::FindTemplate("PowerOnUi");
    popUps.count = 2;
  }
  // The runtime goes first, while the data its components point to still exists. Killing tweens
  // after that also drops those started while the scene was going down. Echo is turned back on
  // because the setting outlasts the fixture.
  void TearDown() override {
    runtime.reset();
    engine::tween::KillAll();
    engine::log::SetEcho(true);
  }

  // Builds and loads the scene with `pickups`; hooks have run, no frame yet.
  void Load() {
    std::vector<engine::SceneDefinition> list;
    // The builder captures the fixture, so it reads pickups and weaponCountToLevelUp at the time
    // the scene is built. Values set after Load have no effect on that scene.
    list.push_back({"Hero", [this](engine::Scene& scene) { Build(scene); }});
    // Destroying the old runtime first matters: assignment alone would construct the new one while
    // the old scene was still alive.
    runtime.reset();
    runtime = std::make_unique<engine::Runtime>(std::move(list), kFrame);
    runtime->Start(0);
    hero = game::GameManager::instance->player.Get();
  }
  void Frames(long long n) { runtime->RunFrames(n); }
  // Rounding guards against products that land just below a whole number, where truncation would
  // lose a frame: 0.15 s gives 9 frames and 1.5 s gives 90.
  void Seconds(double s) { Frames(std::llround(s * 60.0)); }
  // Frame by frame until `done` holds; false when it did not within `limit` frames.
  template <class Done>
  bool FramesUntil(Done done, int limit = 120) {
    // The condition is tested before each frame, so one that already holds costs no frame, and
    // again after the loop, so success on the last allowed frame counts. It can be called twice
    // without a frame between, so it should have no side effects.
    for (int i = 0; i < limit && !done(); ++i) Frames(1);
    return done();
  }
  // Puts the hero on `position` and steps until a physics step has seen it there.
  void Place(glm::vec3 position) {
    // The position is set outright instead of travelled, so pickups lying between the two places
    // are not crossed.
    hero->transform().SetPosition(position);
    Frames(2);
  }
  // The index follows the order of pickups, and at() throws for one that was not built.
  game::PickupDisplay& Pickup(std::size_t i) const { return *pickupObjects.at(i); }
  engine::Transform& Hero() const { return hero->transform(); }
  // This and the accessors around it dereference without a check, so they need a loaded scene.
  engine::Transform& CameraTransform() const { return engine::Camera::Main(*runtime->ActiveScene())->transform(); }
  game::LevelDisplay& Level() const { return *game::LevelDisplay::instance; }
  game::CanvasManager& Canvas() const { return *game::CanvasManager::instance; }

  game::BulletTypeSO types[3];
  game::UpgradeSO stages[3];
  std::vector<PickupSetup> pickups;
  int weaponCountToLevelUp = 1;
  game::PoolObject popUps;

  // Declared after types, stages and popUps on purpose: members are destroyed in reverse order, so
  // the scene goes before the data it points to even when TearDown has not reset it.
  std::unique_ptr<engine::Runtime> runtime;
  game::Player* hero = nullptr;
  std::vector<game::PickupDisplay*> pickupObjects;
  std::vector<game::WeaponDisplay*> weapons;
  engine::ParticleSystem* upgradeParticle = nullptr;
  engine::ui::Image* gauge = nullptr;
  game::LineSystem* line = nullptr;

 private:
  // Wires up the object graph and refreshes the fixture's pointers into it. The hero is linked to
  // the game manager near the end because it has to exist first, and Load later fetches it through
  // that link.
  void Build(engine::Scene& scene) {
    engine::GameObject& canvasObject = scene.CreateObject("Canvas");
    canvasObject.AddComponent<engine::ui::RectTransform>();
    auto& canvas = canvasObject.AddComponent<game::CanvasManager>();
    engine::GameObject& notice = scene.CreateObject("NotEnoughSize", &canvasObject.transform());
    notice.AddComponent<engine::ui::RectTransform>();
    // Starting at zero scale lets a test take any positive scale as proof that the notice is
    // showing.
    notice.transform().SetLocalScale(glm::vec3(0.0f));
    canvas.notEnoughSizeText = &notice;
    engine::GameObject& sizeUp = scene.CreateObject("SizeUp", &canvasObject.transform());
    sizeUp.AddComponent<engine::ui::RectTransform>();
    canvas.sizeUpText = &sizeUp.AddComponent<engine::ui::Text>();
    sizeUp.SetActive(false);
    canvas.onUiObjectParent = &scene.CreateObject("OnUi", &canvasObject.transform());
    engine::GameObject& gaugeObject = scene.CreateObject("Gauge", &canvasObject.transform());
    gaugeObject.AddComponent<engine::ui::RectTransform>();
    gauge = &gaugeObject.AddComponent<engine::ui::Image>();
    gauge->SetFillAmount(0.0f);

    auto& gm = scene.CreateObject("GameManager").AddComponent<game::GameManager>();
    gm.powerOnUiPool = &popUps;
    gm.bulletTypes = {&types[0], &types[1], &types[2]};
    gm.magazineMultiplierByIndex = {1, 1, 1};

    // Pointers from an earlier load refer to destroyed objects, so the list is emptied before it
    // is refilled.
    pickupObjects.clear();
    for (std::size_t i = 0; i < pickups.size(); ++i) {
      const PickupSetup& setup = pickups[i];
      engine::GameObject& o = scene.CreateObject("Pickup" + std::to_string(i));
      o.tag = "Pickable";
      o.transform().SetPosition(setup.position);
      // Pickup and hero both have radius 0.5, so at stage 0 size they touch when their centres are
      // less than 1 unit apart.
      o.AddComponent<ph::SphereCollider>(0.5f);
      auto& p = o.AddComponent<game::PickupDisplay>();
      p.bulletTypeSo = &types[setup.type];
      p.isBonusPickup = setup.bonus;
      p.isActive = setup.active;
      engine::GameObject& ground = scene.CreateObject("Ground", &o.transform());
      p.groundParticle = &ground.AddComponent<engine::ParticleSystem>();
      pickupObjects.push_back(&p);
    }

    scene.CreateObject("LevelDisplay").AddComponent<game::LevelDisplay>();

    engine::GameObject& rig = scene.CreateObject("CameraRig");
    rig.transform().SetPosition(kRigPosition);
    engine::GameObject& cameraObject = scene.CreateObject("Main Camera", &rig.transform());
    cameraObject.tag = "MainCamera";
    cameraObject.AddComponent<engine::Camera>();

    engine::GameObject& heroObject = scene.CreateObject("Player");
    heroObject.tag = "Player";
    heroObject.transform().SetPosition(kFar);
    // A trigger reports overlaps without resolving them, so a push seen in a test comes from the
    // game's own code and not from the solver.
    heroObject.AddComponent<ph::SphereCollider>(0.5f).SetTrigger(true);
    auto& body = heroObject.AddComponent<ph::Rigidbody>();
    // A kinematic body without gravity neither falls nor drifts, which lets tests compare
    // positions exactly.
    body.SetKinematic(true);
    body.SetUseGravity(false);
    auto& player = heroObject.AddComponent<game::Player>();
    player.upgrades = {&stages[0], &stages[1], &stages[2]};
    player.fillImage = gauge;
    engine::GameObject& particleObject = scene.CreateObject("UpgradeParticle", &heroObject.transform());
    upgradeParticle = &particleObject.AddComponent<engine::ParticleSystem>();
    player.upgradeParticle = upgradeParticle;
    weapons.clear();
    for (int w = 0; w < 2; ++w) {
      engine::GameObject& weaponObject = scene.CreateObject("Weapon" + std::to_string(w), &heroObject.transform());
      auto& weapon = weaponObject.AddComponent<game::WeaponDisplay>();
      weapon.sizeUpgradeCountToLevelUp = weaponCountToLevelUp;
      weapon.barrelEnd = &scene.CreateObject("BarrelEnd", &weaponObject.transform());
      // The last of the three models stands for the default magazine in the second-phase tests,
      // which reach it as levels.back() or levels[2].
      for (int l = 0; l < 3; ++l) {
        engine::GameObject& model = scene.CreateObject("Level" + std::to_string(l), &weaponObject.transform());
        weapon.levels.emplace_back(&model.AddComponent<engine::anim::BlendShapes>(std::vector<std::string>{"Grow"}));
      }
      player.weapons.emplace_back(&weapon);
      weapons.push_back(&weapon);
    }
    gm.player = &player;

    engine::GameObject& lineObject = scene.CreateObject("LineSystem");
    line = &lineObject.AddComponent<game::LineSystem>();
    line->pointCount = 2;
    line->pointPrefab = &game::MagazineSlotTemplate();
    player.lineSystem = line;
  }
};

}  // namespace hero_test
