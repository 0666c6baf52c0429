#include "game/player/hero_builder.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/anim/blend_shapes.h"
#include "engine/anim/controllers.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_colliders.h"
#include "engine/render/camera.h"
#include "engine/render/follow_camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "game/art/art_names.h"
#include "game/art/magazine_models.h"
#include "game/combat/weapon_display.h"
#include "game/fx/effect_looks.h"
#include "game/magazine/line_system.h"
#include "game/magazine/magazine_slot_template.h"
#include "game/player/player_input.h"

namespace game {
namespace {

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
  // A loaded magazine hangs under the gun, where its default magazine was.
  weapon.magazineSlotPosition = &scene.CreateObject("MagazineSlotPosition", &o.transform());
  weapon.magazineSlotPosition->transform().SetLocalPosition({0.0f, -0.12f, 0.28f});
  weapon.animator = &o.AddComponent<engine::anim::Animator>(engine::anim::WeaponController());
  auto& body = o.AddComponent<engine::MeshRenderer>();
  body.mesh = art::WeaponBaseMesh(index);
  body.sharedMaterials = {art::kWeaponMaterial};
  for (int l = 0; l < art::kWeaponLevelModels; ++l) {
    engine::GameObject& model = scene.CreateObject("Level" + std::to_string(l), &o.transform());
    auto& look = model.AddComponent<engine::MeshRenderer>();
    look.mesh = art::WeaponLevelMesh(index, l);
    look.sharedMaterials = {art::kWeaponMaterial};
    weapon.levels.emplace_back(
        &model.AddComponent<engine::anim::BlendShapes>(std::vector<std::string>{art::kGrowShape}));
  }
  player.weapons.emplace_back(&weapon);

  engine::GameObject& broken = scene.CreateObject("Destroyed " + record.itemName, &hero);
  auto& destroyed = broken.AddComponent<DestroyedWeapon>();
  // The wreck: the body dropped on the ground beside the hero, its parts scattered round it.
  engine::GameObject& wreck = scene.CreateObject("Wreck", &broken.transform());
  wreck.transform().SetLocalPosition({0.5f, 0.12f, 0.45f});
  wreck.transform().SetLocalEulerAngles({0.0f, 35.0f, 80.0f});
  auto& wreckLook = wreck.AddComponent<engine::MeshRenderer>();
  wreckLook.mesh = art::WeaponBaseMesh(index);
  wreckLook.sharedMaterials = {art::kWeaponMaterial};
  for (int l = 0; l < art::kWeaponLevelModels; ++l) {
    engine::GameObject& piece = scene.CreateObject("Piece" + std::to_string(l), &broken.transform());
    const float turn = 70.0f * static_cast<float>(l);
    piece.transform().SetLocalPosition(
        {0.3f + 0.35f * static_cast<float>(l), 0.05f, 0.9f - 0.3f * static_cast<float>(l)});
    piece.transform().SetLocalEulerAngles({25.0f, turn, 60.0f});
    auto& look = piece.AddComponent<engine::MeshRenderer>();
    look.mesh = art::WeaponLevelMesh(index, l);
    look.sharedMaterials = {art::kWeaponMaterial};
    destroyed.pieces.emplace_back(&piece);
  }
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
  // Looks over the hero towards the horizon, so the sky shows above the field. Every stage's view lies on one line
  // through the hero and the camera never turns, so the hero keeps its place on screen as the view widens.
  constexpr float kPitch = glm::radians(22.0f);
  cameraObject.transform().LookAt(cameraObject.transform().Position() +
                                  glm::vec3(0.0f, -std::sin(kPitch), std::cos(kPitch)));

  engine::GameObject& hero = scene.CreateObject("Player");
  hero.tag = "Player";
  hero.layer = engine::physics::LayerIndex("Player");
  hero.transform().SetPosition(level.heroStart);
  follow.target = &hero;
  hero.AddComponent<engine::physics::SphereCollider>(kHeroRadius).SetTrigger(true);
  auto& body = hero.AddComponent<engine::physics::Rigidbody>();
  body.SetKinematic(true);
  body.SetUseGravity(false);
  auto& look = hero.AddComponent<engine::MeshRenderer>();
  look.mesh = art::kHeroMesh;
  look.sharedMaterials = {art::kHeroMaterial};
  auto& player = hero.AddComponent<Player>();
  // Off in the first phase; the second phase switches it on (its reload and recoil).
  player.animator = &hero.AddComponent<engine::anim::Animator>(engine::anim::HeroController());
  player.animator->SetEnabled(false);
  // Full stick gives an input vector of length 1 at 60 frames a second.
  hero.AddComponent<PlayerInput>().sensitivity = 0.6f;
  player.upgrades = content.GrowthStages();
  // The field's edges hold the hero; pickups may still roll off them.
  player.fieldHalfSize = {level.fieldWidth * 0.5f, level.fieldLength * 0.5f};
  player.bodyRadius = kHeroRadius;
  player.fillImage = hud.growthGauge;
  player.enemyLayer = engine::physics::LayerMask({"Enemy"});
  engine::GameObject& fx = scene.CreateObject("UpgradeParticle", &hero.transform());
  player.upgradeParticle = &fx.AddComponent<engine::ParticleSystem>();
  fx::GrowthBurst(*player.upgradeParticle);
  player.magazineWaitTransform = &scene.CreateObject("MagazineWait", &hero.transform());
  player.magazineWaitTransform->transform().SetLocalPosition({0.8f, 1.2f, -0.4f});
  for (std::size_t i = 0; i < content.weapons.size(); ++i)
    Weapon(scene, hero.transform(), *content.weapons[i], static_cast<int>(i), player);
  gm.player = &player;

  // The anchor rides just behind the hero; the slots are made at the scene's top level when it activates.
  engine::GameObject& lineObject = scene.CreateObject("LineSystem", &hero.transform());
  lineObject.transform().SetLocalPosition({0.0f, art::kSlotRideHeight, -0.5f});  // wagons ride on their wheels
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
