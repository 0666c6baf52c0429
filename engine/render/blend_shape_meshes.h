// Meshes deformed by blend-shape weights: a renderer whose object has an
// engine::anim::BlendShapes shows weight / 100 of each of its mesh's shapes
// (matched by index) in a buffer of its own, rebuilt on the CPU only when a
// weight or the mesh changed. All weights 0 draws the shared mesh.
// Needs the current context; Clear before the context goes.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/gl/gpu_mesh_cache.h"
#include "engine/render/mesh_data.h"
#include "engine/scene/ref.h"

namespace engine {

class MeshRenderer;

// The deformed copy of `mesh`'s vertices (positions and normals moved by the weighted deltas).
std::vector<Vertex> DeformVertices(const MeshData& mesh, const std::vector<float>& weights);

class BlendShapeMeshes {
 public:
  // The buffers to draw `renderer` with: its own deformed copy, or nullptr when the shared mesh will do.
  const gl::GpuMesh* For(const MeshRenderer& renderer, const MeshData& mesh, std::uint64_t meshRevision);
  // Drops the copies of renderers that were not drawn since the last call.
  void EndFrame();
  void Clear();

 private:
  struct Entry {
    Ref<const MeshRenderer> renderer;
    gl::GpuMesh gpu;
    std::vector<float> weights;
    std::uint64_t meshRevision = 0;
    bool used = false;
  };
  std::unordered_map<const MeshRenderer*, Entry> entries_;
};

}  // namespace engine
