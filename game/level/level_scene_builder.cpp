#include "game/level/level_scene_builder.h"

#include "engine/render/camera.h"
#include "game/core/game_manager.h"
#include "game/core/scene_loader.h"
#include "game/level/field_builder.h"
#include "game/level/level_display.h"
#include "game/player/player.h"
#include "game/player/player_input.h"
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

  engine::GameObject& cameraObject = scene.CreateObject("Main Camera");
  cameraObject.tag = "MainCamera";
  cameraObject.AddComponent<engine::Camera>();
  cameraObject.transform().SetPosition({0.0f, 9.0f, -9.0f});
  cameraObject.transform().LookAt(glm::vec3(0.0f));

  engine::GameObject& hero = scene.CreateObject("Player");
  hero.tag = "Player";
  hero.transform().SetPosition(level.heroStart);
  auto& player = hero.AddComponent<Player>();
  // Full stick gives an input vector of length 1 at 60 frames a second.
  hero.AddComponent<PlayerInput>().sensitivity = 0.6f;
  if (!content.growthStages.empty()) {
    const UpgradeSO& first = *content.growthStages.front();
    player.moveSpeed = first.baseMoveSpeed;
    hero.transform().SetLocalScale(glm::vec3(first.baseSize));
  }
  gm.player = &player;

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
