#include "game/fx/black_hole_sphere.h"

#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace game {

void BlackHoleSphere::OnStart() {
  if (const auto* look = gameObject().GetComponent<engine::MeshRenderer>(); look && !look->sharedMaterials.empty())
    mat = look->sharedMaterials.front();
  m_tansform = &transform();
}

void BlackHoleSphere::OnUpdate() {
  if (mat.empty() || !m_tansform) return;
  // By name: a material registered again (new art) is picked up instead of one that went away.
  if (engine::Material* m = engine::FindMaterial(mat)) m->SetVector("_Center", glm::vec4(m_tansform->Position(), 1.0f));
}

}  // namespace game
