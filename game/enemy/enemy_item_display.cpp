#include "game/enemy/enemy_item_display.h"

#include <vector>

#include "engine/anim/ragdoll.h"
#include "engine/core/random.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_colliders.h"
#include "engine/render/mesh_library.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"

namespace game {
namespace {

std::vector<glm::vec3> HullPoints(const engine::GameObject& item) {
  std::vector<glm::vec3> points;
  if (const auto* look = item.GetComponent<engine::MeshRenderer>())
    if (const engine::MeshData* mesh = engine::FindMesh(look->mesh))
      for (const engine::Vertex& v : mesh->vertices) points.push_back(v.position);
  if (points.empty()) {
    const float h = 0.5f * EnemyItemDisplay::kFallbackHullSize;
    for (float x : {-h, h})
      for (float y : {-h, h})
        for (float z : {-h, h}) points.push_back({x, y, z});
  }
  return points;
}

}  // namespace

void EnemyItemDisplay::Drop() {
  if (isDropped) return;
  isDropped = true;
  transform().SetParent(nullptr, true);
  auto& body = gameObject().AddComponent<engine::physics::Rigidbody>();
  // Sleeps as the ragdoll it falls with does: lying still, it stops costing anything and keeps no body awake.
  const engine::anim::RagdollSettings ragdoll;
  body.SetSleepThreshold(ragdoll.sleepEnergy, ragdoll.sleepSeconds);
  // The collider goes on before the toss, so the impulse meets the body's final mass and centre.
  gameObject().AddComponent<engine::physics::MeshCollider>(HullPoints(gameObject()));
  body.AddForce(kDropImpulse + engine::random::InsideUnitSphere(), engine::physics::ForceMode::Impulse);
}

}  // namespace game
