/*
 * Keeps a CPU-deformed copy of a mesh for each renderer with a non-zero blend weight. For looks up
 * or refreshes the copy and marks it used; EndFrame frees the unmarked copies and resets the
 * marks. EndFrame therefore belongs after the frame's last For call and after the drawing that
 * uses the returned pointers.
 */
#include "engine/render/blend_shape_meshes.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/anim/blend_shapes.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"

namespace engine {

// Starts from the undeformed vertices each time, so rounding errors do not build up between
// updates. Surplus weights, shapes or deltas are ignored through the min calls.
std::vector<Vertex> DeformVertices(const MeshData& mesh, const std::vector<float>& weights) {
  std::vector<Vertex> vertices = mesh.vertices;
  const std::size_t shapes = std::min(weights.size(), mesh.blendShapes.size());
  bool normalsMoved = false;
  for (std::size_t s = 0; s < shapes; ++s) {
    const float w = weights[s] / anim::BlendShapes::kMaxWeight;
    if (w == 0.0f) continue;
    const BlendShapeData& shape = mesh.blendShapes[s];
    const std::size_t n = std::min(vertices.size(), shape.positionDeltas.size());
    for (std::size_t i = 0; i < n; ++i) vertices[i].position += shape.positionDeltas[i] * w;
    const std::size_t m = std::min(vertices.size(), shape.normalDeltas.size());
    for (std::size_t i = 0; i < m; ++i) vertices[i].normal += shape.normalDeltas[i] * w;
    normalsMoved = normalsMoved || m > 0;
  }
  // Added deltas change a normal's length. Near-zero normals are left as they are, because
  // normalizing them would divide by almost zero.
  if (normalsMoved)
    for (Vertex& v : vertices)
      if (glm::dot(v.normal, v.normal) > 1e-12f) v.normal = glm::normalize(v.normal);
  return vertices;
}

const gl::GpuMesh* BlendShapeMeshes::For(const MeshRenderer& renderer, const MeshData& mesh,
                                         std::uint64_t meshRevision) {
  if (mesh.blendShapes.empty()) return nullptr;
  const auto* shapes = renderer.gameObject().GetComponent<anim::BlendShapes>();
  if (!shapes) return nullptr;
  std::vector<float> weights(std::min<std::size_t>(static_cast<std::size_t>(shapes->Count()), mesh.blendShapes.size()));
  bool any = false;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    weights[i] = shapes->Weight(static_cast<int>(i));
    any = any || weights[i] != 0.0f;
  }
  // With all weights at zero the entry is not marked here, so an old copy goes at EndFrame unless
  // an earlier call this frame marked it.
  if (!any) return nullptr;

  // References into an unordered_map survive rehashing, so the returned pointer holds until this
  // entry is erased.
  Entry& entry = entries_[&renderer];
  entry.used = true;
  // A renderer destroyed and another made at the same address must not inherit the old copy.
  const bool sameRenderer = entry.renderer.Get() == &renderer;
  if (!sameRenderer || !entry.gpu.vertexArray || entry.meshRevision != meshRevision) {
    entry.renderer = Ref<const MeshRenderer>(&renderer);
    entry.meshRevision = meshRevision;
    entry.weights = weights;
    MeshData deformed;
    deformed.vertices = DeformVertices(mesh, weights);
    deformed.submeshes = mesh.submeshes;
    gl::UploadMesh(deformed, entry.gpu, GL_DYNAMIC_DRAW);
  } else if (entry.weights != weights) {
    // The mesh is the same, so vertex count, indices and sub-meshes still fit and replacing the
    // vertices is enough.
    entry.weights = weights;
    MeshData deformed;
    deformed.vertices = DeformVertices(mesh, weights);
    gl::UpdateVertices(entry.gpu, deformed.vertices);
    entry.gpu.bounds = MeshBounds(deformed);  // culling must see the moved vertices
  }
  return &entry.gpu;
}

void BlendShapeMeshes::EndFrame() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (!it->second.used) {
      gl::DestroyMesh(it->second.gpu);
      it = entries_.erase(it);
    } else {
      it->second.used = false;
      ++it;
    }
  }
}

void BlendShapeMeshes::Clear() {
  for (auto& [renderer, entry] : entries_) gl::DestroyMesh(entry.gpu);
  entries_.clear();
}

}  // namespace engine
