#include "game/player/hero_builder.h"

#include "engine/anim/blend_shapes.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_colliders.h"
#include "engine/render/camera.h"
#include "engine/render/follow_camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "game/combat/weapon_display.h"
#include "game/magazine/line_system.h"
#include "game/magazine/magazine_slot_template.h"
#include "game/player/player_input.h"

namespace game {
namespace {

constexpr int kLevelModels = 3;
constexpr float kHeroRadius = 0.6f;
constexpr int kSlots = 8;

void Weapon(engine::Scene& scene, engine::Transform& hero, PurchasableSO& record, int index, Player& player) {
  engine::GameObject& o = scene.CreateObject("Weapon " + record.itemName, &hero);
  o.transform().SetLocalPosition({0.35f, 0.6f, 0.3f});
  auto& weapon = o.AddComponent<WeaponDisplay>();
  weapon.weaponSo = &record;
  weapon.sizeUpgradeCountToLevelUp = 1;
  weapon.barrelEnd = &scene.CreateObject("BarrelEnd", &o.transform());
  weapon.barrelEnd->transform().SetLocalPosition({0.0f, 0.1f, 0.8f});
  weapon.magazineSlotPosition = &scene.CreateObject("MagazineSlotPosition", &o.transform());
  for (int l = 0; l < kLevelModels; ++l) {
    engine::GameObject& model = scene.CreateObject("Level" + std::to_string(l), &o.transform());
    model.AddComponent<engine::MeshRenderer>().mesh = "weapon" + std::to_string(index) + "_level" + std::to_string(l);
    weapon.levels.emplace_back(&model.AddComponent<engine::anim::BlendShapes>(std::vector<std::string>{"Grow"}));
  }
  player.weapons.emplace_back(&weapon);

  engine::GameObject& broken = scene.CreateObject("Destroyed " + record.itemName, &hero);
  auto& destroyed = broken.AddComponent<DestroyedWeapon>();
  for (int l = 0; l < kLevelModels; ++l)
    destroyed.pieces.emplace_back(&scene.CreateObject("Piece" + std::to_string(l), &broken.transform()));
  broken.SetActive(false);
  player.destroyedWeapons.emplace_back(&destroyed);
}

}  // namespace

Player& BuildHero(engine::Scene& scene, const LevelDefinition& level, const GameContent& content, const Hud& hud,
                  GameManager& gm) {
  engine::GameObject& rig = scene.CreateObject("CameraRig");
  rig.transform().SetPosition(level.heroStart);
  auto& follow = rig.AddComponent<engine::FollowCamera>();
  follow.SetEnabled(false);  // the level's start turns it on
  gm.cameraSystem = &follow;
  engine::GameObject& cameraObject = scene.CreateObject("Main Camera", &rig.transform());
  cameraObject.tag = "MainCamera";
  cameraObject.AddComponent<engine::Camera>();
  const glm::vec3 firstView = content.growthStages.front()->cameraPos;
  cameraObject.transform().SetLocalPosition(firstView);
  cameraObject.transform().LookAt(rig.transform().Position());  // every stage's view lies on this line

  engine::GameObject& hero = scene.CreateObject("Player");
  hero.tag = "Player";
  hero.layer = engine::physics::LayerIndex("Player");
  hero.transform().SetPosition(level.heroStart);
  follow.target = &hero;
  hero.AddComponent<engine::physics::SphereCollider>(kHeroRadius).SetTrigger(true);
  auto& body = hero.AddComponent<engine::physics::Rigidbody>();
  body.SetKinematic(true);
  body.SetUseGravity(false);
  hero.AddComponent<engine::MeshRenderer>().mesh = "hero";
  auto& player = hero.AddComponent<Player>();
  // Full stick gives an input vector of length 1 at 60 frames a second.
  hero.AddComponent<PlayerInput>().sensitivity = 0.6f;
  player.upgrades = content.GrowthStages();
  player.fillImage = hud.growthGauge;
  player.enemyLayer = engine::physics::LayerMask({"Enemy"});
  engine::GameObject& fx = scene.CreateObject("UpgradeParticle", &hero.transform());
  player.upgradeParticle = &fx.AddComponent<engine::ParticleSystem>();
  player.magazineWaitTransform = &scene.CreateObject("MagazineWait", &hero.transform());
  player.magazineWaitTransform->transform().SetLocalPosition({0.8f, 1.2f, -0.4f});
  for (std::size_t i = 0; i < content.weapons.size(); ++i)
    Weapon(scene, hero.transform(), *content.weapons[i], static_cast<int>(i), player);
  gm.player = &player;

  // The anchor rides just behind the hero; the slots are made at the scene's top level when it activates.
  engine::GameObject& lineObject = scene.CreateObject("LineSystem", &hero.transform());
  lineObject.transform().SetLocalPosition({0.0f, 0.0f, -0.5f});
  auto& line = lineObject.AddComponent<LineSystem>();
  line.pointCount = kSlots;
  line.pointPrefab = &MagazineSlotTemplate(static_cast<int>(content.bulletTypes.size()));
  line.mixBulletInMagazine = false;
  line.moveNewMagazineToFront = true;
  line.moveLikeSnake = true;
  player.lineSystem = &line;
  return player;
}

}  // namespace game
