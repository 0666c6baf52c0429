/*
 * Keeps renderers and trails in their scene's render lists while enabled, and settles which
 * material a sub-mesh gets. A renderer's own instance wins; without one the shared name is looked
 * up at each call, so a material registered again under that name is picked up.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/render/render_lists.h"
#include "engine/render/trail_points.h"
#include "engine/scene/game_object.h"

namespace engine {

MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : Cloneable<MeshRenderer, Component>(other),
      mesh(other.mesh),
      sharedMaterials(other.sharedMaterials),
      castShadows(other.castShadows) {
  instances_.reserve(other.instances_.size());
  // Empty slots are copied as empty, so each instance keeps its sub-mesh index.
  for (const auto& instance : other.instances_)
    instances_.push_back(instance ? std::make_unique<Material>(*instance) : nullptr);
}

Material& MeshRenderer::MaterialInstance(std::size_t index) {
  // Growing the list moves only the pointers, so references handed out earlier stay valid.
  if (instances_.size() <= index) instances_.resize(index + 1);
  if (!instances_[index]) {
    const Material* shared = index < sharedMaterials.size() ? FindMaterial(sharedMaterials[index]) : nullptr;
    instances_[index] = std::make_unique<Material>(shared ? *shared : Material{});
  }
  return *instances_[index];
}

const Material* MeshRenderer::MaterialFor(std::size_t index) const {
  if (index < instances_.size() && instances_[index]) return instances_[index].get();
  return index < sharedMaterials.size() ? FindMaterial(sharedMaterials[index]) : nullptr;
}

void MeshRenderer::OnEnable() { SceneRenderLists(gameObject().scene()).meshRenderers.Add(this); }
void MeshRenderer::OnDisable() { SceneRenderLists(gameObject().scene()).meshRenderers.Remove(this); }

void TrailRenderer::OnEnable() { SceneRenderLists(gameObject().scene()).trails.Add(this); }
void TrailRenderer::OnDisable() {
  SceneRenderLists(gameObject().scene()).trails.Remove(this);
  ForgetTrail(gameObject().scene(), *this);
}

}  // namespace engine
