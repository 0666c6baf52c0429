/*
 * Turns a level definition into scene objects and hands the level display the references it needs
 * later. Each phase gets a ground under its own root, with pickups under the first and enemy waves
 * under the second. The navigation surface and the two second-phase markers stay outside both
 * roots, so switching a phase on or off does not affect them. Both phase roots must already be set
 * on the level before BuildField runs.
 */
#include "game/level/field_builder.h"

#include "engine/nav/nav_surface.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_colliders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "game/art/art_names.h"
#include "game/enemy/enemy_builder.h"
#include "game/fx/effect_looks.h"
#include "game/magazine/pickup_display.h"

namespace game {
namespace {

// Used for the collider and for the glow's offset, so the glow stays at the bottom of the sphere
// when this changes.
constexpr float kPickupRadius = 0.35f;

engine::GameObject& Ground(engine::Scene& scene, const char* name, engine::Transform& parent, float width, float length,
                           const char* material, const std::string& mesh, const std::string& surroundings) {
  engine::GameObject& ground = scene.CreateObject(name, &parent);
  ground.layer = engine::physics::LayerIndex("Ground");
  // The box is 1 unit high, so a centre at -0.5 puts its top at y = 0, the level of the parent's
  // origin.
  ground.transform().SetLocalPosition({0.0f, -0.5f, 0.0f});
  ground.AddComponent<engine::physics::BoxCollider>(glm::vec3(width, 1.0f, length));
  auto& look = ground.AddComponent<engine::MeshRenderer>();
  look.mesh = mesh;
  look.sharedMaterials = {material};
  look.castShadows = false;  // nothing lies under it
  ground.transform().SetLocalScale(glm::vec3(1.0f));
  // The border, the bank and the scenery around: looks only, no collider.
  auto& around = scene.CreateObject("Surroundings", &ground.transform()).AddComponent<engine::MeshRenderer>();
  around.mesh = surroundings;
  around.sharedMaterials = {art::kSceneryMaterial};
  return ground;
}

void Pickup(engine::Scene& scene, engine::Transform& parent, const PickupPlacement& placed, BulletTypeSO& type) {
  engine::GameObject& o = scene.CreateObject("Pickup " + type.itemName, &parent);
  o.tag = "Pickable";
  o.layer = engine::physics::LayerIndex("Pickup");
  // Placements are world positions, unlike the local offsets used for the child objects below.
  o.transform().SetPosition(placed.position);
  o.AddComponent<engine::physics::SphereCollider>(kPickupRadius);
  o.AddComponent<engine::physics::Rigidbody>(0.2f);
  auto& trail = o.AddComponent<engine::TrailRenderer>();
  engine::GameObject& model = scene.CreateObject("Model", &o.transform());
  auto& look = model.AddComponent<engine::MeshRenderer>();
  look.mesh = art::PickupMesh(type);
  look.sharedMaterials = {art::PickupMaterial(type), art::PickupMetalMaterial(type)};
  engine::GameObject& glow = scene.CreateObject("GroundParticle", &o.transform());
  glow.transform().SetLocalPosition({0.0f, -kPickupRadius, 0.0f});
  auto& particles = glow.AddComponent<engine::ParticleSystem>();
  fx::GroundGlow(particles);
  // Added after the trail and the particles because it points at both of them.
  auto& pickup = o.AddComponent<PickupDisplay>();
  // Every pickup of a type shares the one content object instead of a copy.
  // LevelDisplay::IsHaveBullet relies on this, since it compares addresses.
  pickup.bulletTypeSo = &type;
  pickup.isBonusPickup = placed.bonus;
  pickup.isActive = placed.active;
  pickup.trailRenderer = &trail;
  pickup.groundParticle = &particles;
  pickup.scaleInMagazine = glm::vec3(0.6f);
}

}  // namespace

void BuildField(engine::Scene& scene, const LevelDefinition& def, const GameContent& content, LevelDisplay& level) {
  engine::GameObject& first = *level.firstPhase;
  Ground(scene, "Field", first.transform(), def.fieldWidth, def.fieldLength, art::kFieldMaterial,
         art::FieldGroundMesh(def), art::FieldSurroundingsMesh(def));
  // The placement's type is used directly as an index into the content's bullet types, so it has
  // to be in range and its entry non-null.
  for (const PickupPlacement& placed : def.pickups)
    Pickup(scene, first.transform(), placed, *content.bulletTypes[static_cast<std::size_t>(placed.type)]);

  engine::GameObject& second = *level.secondPhase;
  Ground(scene, "Arena", second.transform(), def.arenaWidth, def.arenaLength, art::kArenaMaterial,
         art::ArenaGroundMesh(def), art::ArenaSurroundingsMesh(def));
  // Numbers enemies across the whole level, not per wave: after a first wave of three, the second
  // starts at 4.
  int enemyIndex = 0;
  for (std::size_t w = 0; w < def.enemyWaves.size(); ++w) {
    engine::GameObject& wave = scene.CreateObject("Wave " + std::to_string(w + 1), &second.transform());
    for (const EnemyPlacement& placed : def.enemyWaves[w]) BuildEnemy(scene, wave.transform(), placed, ++enemyIndex);
    // Appended in file order, and the list is not cleared first, so the level should arrive with
    // no waves in it.
    level.enemyWaves.emplace_back(wave);
  }
  // The navigation bake runs before any object is active in play and only sees active surfaces, so the
  // arena's walkable area lives outside the second-phase root, which stays off until the first phase ends.
  engine::GameObject& navigation = scene.CreateObject("ArenaNavigation");
  // Same size and offset as the arena's collider. The two line up only while the second-phase root
  // sits at the origin, because this object has no parent to follow.
  navigation.AddComponent<engine::nav::NavSurface>().size = {def.arenaWidth, 1.0f, def.arenaLength};
  navigation.transform().SetPosition({0.0f, -0.5f, 0.0f});

  // This marker becomes the hero's parent in the second phase, and the one below the camera's.
  // Their poses are therefore where the hero is put and where the camera flight ends.
  engine::GameObject& weapon = scene.CreateObject("SecondPhaseWeaponPosition");
  weapon.transform().SetPosition(def.secondPhaseWeaponPosition);
  weapon.transform().SetEulerAngles(def.secondPhaseWeaponRotation);
  level.secondPhaseWeaponPosition = &weapon;
  engine::GameObject& view = scene.CreateObject("SecondPhaseCameraPosition");
  view.transform().SetPosition(def.secondPhaseCameraPosition);
  view.transform().SetEulerAngles(def.secondPhaseCameraRotation);
  level.secondPhaseCameraPosition = &view;
  // Keeps the address of the definition's own lighting, which is read when the second phase
  // begins, so the definition has to outlive the level.
  level.lightingEnvironmentSettings = &def.lighting;
}

}  // namespace game
