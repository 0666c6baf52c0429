#include "game/enemy/enemy_builder.h"

#include "engine/anim/controllers.h"
#include "engine/physics/layers.h"
#include "game/art/art_names.h"

namespace game {

EnemyDisplay& BuildEnemy(engine::Scene& scene, engine::Transform& wave, const EnemyPlacement& placed, int index) {
  engine::GameObject& o = scene.CreateObject("Enemy " + std::to_string(index), &wave);
  o.tag = "Enemy";
  o.layer = engine::physics::LayerIndex("Enemy");
  o.transform().SetPosition(placed.position);
  o.transform().LookAt(glm::vec3(0.0f, placed.position.y, 0.0f));
  auto& capsule = o.AddComponent<engine::physics::CapsuleCollider>(0.45f, 1.9f);
  capsule.SetCenter({0.0f, 0.95f, 0.0f});
  auto& body = o.AddComponent<engine::physics::Rigidbody>(60.0f);
  body.SetKinematic(true);
  auto& agent = o.AddComponent<engine::nav::NavMeshAgent>();
  agent.speed = 1.6f;
  agent.acceleration = 6.0f;
  agent.stoppingDistance = 1.0f;
  auto& enemy = o.AddComponent<EnemyDisplay>();
  const engine::anim::HumanoidSkeleton& skeleton = engine::anim::BuildHumanoid(scene, o);
  for (engine::anim::HumanBone bone : engine::anim::kAllHumanBones)
    if (engine::Transform* t = skeleton.Bone(bone)) {
      auto& part = t->gameObject().AddComponent<engine::MeshRenderer>();
      part.mesh = art::EnemyPartMesh(bone);
      part.sharedMaterials = {art::kEnemyBodyMaterial};
      enemy.bodyRenderers.emplace_back(&part);
    }
  auto& animator = o.AddComponent<engine::anim::Animator>();
  animator.SetController(engine::anim::EnemyController());
  enemy.agent = &agent;
  enemy.animator = &animator;
  enemy.capsuleCollider = &capsule;
  enemy.skeleton = o.GetComponent<engine::anim::HumanoidSkeleton>();
  o.SetActive(placed.active);
  return enemy;
}

}  // namespace game
