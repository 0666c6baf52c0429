/*
 * Assembles one enemy under its wave: root components first, then the skeleton with its drawn
 * parts, and last the references EnemyDisplay works through. EnemyDisplay relies on what is set
 * here: the body's mass becomes the ragdoll's, the bodyRenderers list is what darkens and fades,
 * and the items on the bones are dropped at death.
 */
#include "game/enemy/enemy_builder.h"

#include "engine/anim/controllers.h"
#include "engine/physics/layers.h"
#include "game/art/art_names.h"
#include "game/art/enemy_art.h"
#include "game/enemy/enemy_item_display.h"
#include "game/fx/effect_looks.h"

namespace game {
namespace {

constexpr glm::vec3 kHealthBarAt{0.0f, 2.35f, 0.0f};  // above the helmet
constexpr glm::vec3 kHitAt{0.0f, 1.25f, 0.2f};        // the front of the chest

// Something the enemy carries on a bone, drawn in that bone's frame; it falls off on death.
void Item(engine::Scene& scene, engine::Transform& bone, const char* name, const char* mesh) {
  engine::GameObject& o = scene.CreateObject(name, &bone);
  auto& look = o.AddComponent<engine::MeshRenderer>();
  look.mesh = mesh;
  look.sharedMaterials = {art::kEnemyItemMaterial};
  o.AddComponent<EnemyItemDisplay>();
}

}  // namespace

EnemyDisplay& BuildEnemy(engine::Scene& scene, engine::Transform& wave, const EnemyPlacement& placed, int index) {
  engine::GameObject& o = scene.CreateObject("Enemy " + std::to_string(index), &wave);
  o.tag = "Enemy";
  o.layer = engine::physics::LayerIndex("Enemy");
  o.transform().SetPosition(placed.position);
  // The target lies at the enemy's own height, so it turns towards the centre without tilting.
  o.transform().LookAt(glm::vec3(0.0f, placed.position.y, 0.0f));
  auto& capsule = o.AddComponent<engine::physics::CapsuleCollider>(0.45f, 1.9f);
  // Half of the 1.9 height, so the capsule stands on the root's origin instead of being centred on
  // it.
  capsule.SetCenter({0.0f, 0.95f, 0.0f});
  auto& body = o.AddComponent<engine::physics::Rigidbody>(60.0f);
  body.SetKinematic(true);
  auto& agent = o.AddComponent<engine::nav::NavMeshAgent>();
  agent.speed = 1.6f;
  agent.acceleration = 6.0f;
  agent.stoppingDistance = 1.0f;
  auto& enemy = o.AddComponent<EnemyDisplay>();
  const engine::anim::HumanoidSkeleton& skeleton = engine::anim::BuildHumanoid(scene, o);
  // A bone the skeleton does not have gets no part and no entry in bodyRenderers.
  for (engine::anim::HumanBone bone : engine::anim::kAllHumanBones)
    if (engine::Transform* t = skeleton.Bone(bone)) {
      auto& part = t->gameObject().AddComponent<engine::MeshRenderer>();
      part.mesh = art::EnemyPartMesh(bone);
      part.sharedMaterials = {art::kEnemyBodyMaterial};
      enemy.bodyRenderers.emplace_back(&part);
      // The ragdoll's colliders land on the bones: a dead body must still be known as an enemy's, so that
      // later explosions throw it.
      t->gameObject().tag = "Enemy";
    }
  if (engine::Transform* head = skeleton.Bone(engine::anim::HumanBone::Head))
    Item(scene, *head, "Helmet", art::kEnemyHelmetMesh);
  if (engine::Transform* chest = skeleton.Bone(engine::anim::HumanBone::Chest))
    Item(scene, *chest, "Pack", art::kEnemyPackMesh);
  auto& animator = o.AddComponent<engine::anim::Animator>();
  animator.SetController(engine::anim::EnemyController());

  // A child of the root, like the health bar: CreateHealthBar copies this local position, which
  // fits only while both share that parent.
  engine::GameObject& barAt = scene.CreateObject("CanvasPosition", &o.transform());
  barAt.transform().SetLocalPosition(kHealthBarAt);
  engine::GameObject& hit = scene.CreateObject("HitParticle", &o.transform());
  hit.transform().SetLocalPosition(kHitAt);
  auto& hitParticle = hit.AddComponent<engine::ParticleSystem>();
  fx::HitBurst(hitParticle);

  enemy.agent = &agent;
  enemy.animator = &animator;
  enemy.capsuleCollider = &capsule;
  // Fetched again because the result of BuildHumanoid is held as a const reference, and the field
  // needs a mutable object.
  enemy.skeleton = o.GetComponent<engine::anim::HumanoidSkeleton>();
  enemy.canvasPosition = &barAt;
  enemy.hitParticle = &hitParticle;
  // Comes after the wiring, so the references are in place when the placement's active state is
  // applied.
  o.SetActive(placed.active);
  return enemy;
}

}  // namespace game
