/*
 * Turns content data into scenes: a boot scene with a single loader object, and a level scene for
 * a level definition. BuildLevelScene creates the objects and fills in their public fields by
 * hand, passing the HUD, the game manager and the level controller on to the builders that come
 * later. MakeBuildList only wraps these functions in callbacks, so a level's objects come into
 * being when its callback runs, not when the list is made.
 */
#include "game/level/level_scene_builder.h"

#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "game/art/art_names.h"
#include "game/combat/fire_buttons_builder.h"
#include "game/combat/fire_manager.h"
#include "game/core/game_manager.h"
#include "game/core/scene_loader.h"
#include "game/core/template_library.h"
#include "game/fx/black_hole_builder.h"
#include "game/fx/effect_looks.h"
#include "game/level/field_builder.h"
#include "game/level/level_display.h"
#include "game/meta/meta_panels_builder.h"
#include "game/meta/settings_panel_builder.h"
#include "game/meta/tutorial_builder.h"
#include "game/player/hero_builder.h"
#include "game/ui/hud_builder.h"

namespace game {

namespace {

// The first phase's look: a clear day, the field fading into the sky's horizon. The second phase switches to the
// level's own lighting.
engine::GameObject& FirstPhaseLook(engine::Scene& scene) {
  engine::GameObject& sun = scene.CreateObject("Directional Light");
  sun.transform().SetEulerAngles({50.0f, -30.0f, 0.0f});
  sun.AddComponent<engine::Light>();

  engine::RenderSettings look;
  look.skybox = art::kDaySky;
  look.ambientSkyColor = {0.62f, 0.7f, 0.85f, 1.0f};
  look.ambientEquatorColor = {0.55f, 0.55f, 0.55f, 1.0f};
  look.ambientGroundColor = {0.35f, 0.3f, 0.26f, 1.0f};
  look.fog = true;
  // Without the sky material the fog keeps the default colour of RenderSettings.
  if (const engine::Material* sky = engine::FindMaterial(art::kDaySky))
    look.fogColor = sky->GetVector("_HorizonColor", look.fogColor);
  look.fogStartDistance = 30.0f;
  look.fogEndDistance = 110.0f;
  // Replaces the settings as a whole, so fields not set above return to their defaults. This also
  // clears what an earlier level's second phase wrote there, such as its customReflection.
  engine::CurrentRenderSettings() = look;
  // Handed back because the camera rig that will carry the light is not known yet.
  return sun;
}

}  // namespace

void BuildBootScene(engine::Scene& scene) { scene.CreateObject("SceneLoader").AddComponent<SceneLoader>(); }

void BuildLevelScene(engine::Scene& scene, const LevelDefinition& level, GameData& data) {
  // Dereferenced without a test, here and in MakeBuildList: data.content must be set before either
  // runs.
  const GameContent& content = *data.content;
  Hud hud = BuildHud(scene);
  engine::GameObject& sun = FirstPhaseLook(scene);

  engine::GameObject& managerObject = scene.CreateObject("GameManager");
  auto& gm = managerObject.AddComponent<GameManager>();
  // The manager receives addresses into `data`, so the pools stay the property of the game data
  // and must outlive this scene.
  gm.particlePool = &data.particlePool;
  gm.deathParticlePool = &data.deathParticlePool;
  gm.powerOnUiPool = &data.powerOnUiPool;
  gm.weapons = content.Weapons();
  gm.bulletTypes = content.BulletTypes();
  gm.upgrades = content.Upgrades();
  gm.bulletHeightCurve = content.bulletHeightCurve;
  gm.bulletBlackMaterial = content.bulletBlackMaterial;
  gm.reloadWhenMagEmpty = content.reloadWhenMagEmpty;
  gm.magazineMultiplierByIndex = content.magazineMultiplierByIndex;
  gm.timer = hud.timer;
  gm.characterCanvasPrefab = FindTemplate("CharacterCanvas");
  engine::GameObject& upgradeFx = scene.CreateObject("UpgradeParticle", &managerObject.transform());
  gm.buttonUpgradeParticle = &upgradeFx.AddComponent<engine::ParticleSystem>();
  fx::GrowthBurst(*gm.buttonUpgradeParticle);

  engine::GameObject& levelObject = scene.CreateObject("LevelDisplay");
  auto& display = levelObject.AddComponent<LevelDisplay>();
  levelObject.AddComponent<LevelScenesDataSO>();
  display.levelDurationInSecond = level.levelDurationInSecond;
  display.percentToComplete = level.percentToComplete;
  display.isCompletingRewardWeapon = level.isCompletingRewardWeapon;
  display.winCoinReward = level.winCoinReward;
  display.failCoinReward = level.failCoinReward;
  display.firstPhase = &scene.CreateObject("FirstPhase");
  engine::GameObject& secondPhase = scene.CreateObject("SecondPhase");
  // Starts inactive, which keeps anything parented under it out of play until the object is
  // switched on.
  secondPhase.SetActive(false);
  display.secondPhase = &secondPhase;
  BuildField(scene, level, content, display);
  // Must come before the tutorial on the next line, which dereferences this reference.
  display.fireButtonsGroupDisplay =
      &BuildFireButtons(scene, hud.canvasObject->transform(), static_cast<int>(content.bulletTypes.size()));
  BuildFireButtonTutorial(scene, hud, *display.fireButtonsGroupDisplay);
  scene.CreateObject("FireManager").AddComponent<FireManager>();

  BuildHero(scene, level, content, hud, gm);
  // The sun is the camera rig's second child: the hero's firing mode turns it for the second phase. A directional
  // light only has a direction, so riding with the rig changes nothing else.
  if (gm.cameraSystem) {
    // Adopting the sun waits until BuildHero has run, since nothing earlier in this function sets
    // cameraSystem.
    engine::Transform& rig = gm.cameraSystem->transform();
    sun.transform().SetParent(&rig, true);
    sun.transform().SetSiblingIndex(1);
  }
  BuildBlackHoleScenery(scene, level);

  BuildSteering(scene, hud);
  // Empty until this point, so code that runs earlier in the build must not count on an upgrade
  // manager.
  gm.upgradeManager = BuildUpgradePanel(scene, hud, content);
  BuildShopAndInventory(scene, hud, content);
  BuildSettingsPanel(scene, hud);
  if (gm.upgradeManager) BuildUpgradeButtonTutorial(scene, hud, *gm.upgradeManager);
}

std::vector<engine::SceneDefinition> MakeBuildList(GameData& data) {
  std::vector<engine::SceneDefinition> list;
  list.push_back({"Boot", BuildBootScene});
  for (const LevelDefinition& level : data.content->levels) {
    // Points at the level inside data.content, not at a copy. With two levels the list is Boot,
    // first level, second level, and the last two callbacks hold these pointers, so the level
    // container must not move or drop its elements while the list is in use.
    const LevelDefinition* def = &level;
    list.push_back({level.name, [def, &data](engine::Scene& scene) { BuildLevelScene(scene, *def, data); }});
  }
  return list;
}

}  // namespace game
