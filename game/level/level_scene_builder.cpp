#include "game/level/level_scene_builder.h"

#include "game/core/game_manager.h"
#include "game/core/scene_loader.h"
#include "game/level/field_builder.h"
#include "game/level/level_display.h"
#include "game/player/hero_builder.h"
#include "game/ui/hud_builder.h"

namespace game {

void BuildBootScene(engine::Scene& scene) { scene.CreateObject("SceneLoader").AddComponent<SceneLoader>(); }

void BuildLevelScene(engine::Scene& scene, const LevelDefinition& level, GameData& data) {
  const GameContent& content = *data.content;
  Hud hud = BuildHud(scene);

  engine::GameObject& managerObject = scene.CreateObject("GameManager");
  auto& gm = managerObject.AddComponent<GameManager>();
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
  engine::GameObject& upgradeFx = scene.CreateObject("UpgradeParticle", &managerObject.transform());
  gm.buttonUpgradeParticle = &upgradeFx.AddComponent<engine::ParticleSystem>();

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
  secondPhase.SetActive(false);
  display.secondPhase = &secondPhase;
  BuildField(scene, level, content, display);

  BuildHero(scene, level, content, hud, gm);

  BuildSteering(scene, hud);
  gm.upgradeManager = BuildUpgradePanel(scene, hud, content);
}

std::vector<engine::SceneDefinition> MakeBuildList(GameData& data) {
  std::vector<engine::SceneDefinition> list;
  list.push_back({"Boot", BuildBootScene});
  for (const LevelDefinition& level : data.content->levels) {
    const LevelDefinition* def = &level;
    list.push_back({level.name, [def, &data](engine::Scene& scene) { BuildLevelScene(scene, *def, data); }});
  }
  return list;
}

}  // namespace game
