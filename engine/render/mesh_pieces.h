// Big meshes cut into pieces by place (a level's surroundings reach far past
// every view): each camera and the shadow box then set up only the pieces
// they can see. A piece keeps its triangles in their order and its vertices
// as they are, so what is drawn looks the same. Only opaque items of the
// shared mesh library are cut; pieces are made on first sight and again when
// the mesh changes. Needs the current context; Clear before it goes.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/render/gl/gpu_mesh_cache.h"

namespace engine {

class Scene;

// Metres along an edge of the square cells (in the mesh's XZ plane) that pieces are cut by.
inline constexpr float kMeshPieceSize = 12.0f;
// Meshes with fewer vertices are drawn whole.
inline constexpr int kMeshPieceMinVertices = 4096;

// The pieces of `mesh`: one mesh with a sub-mesh per piece, and for each the sub-mesh of `mesh` it came from.
// Cells without triangles make no piece. Exposed for tests.
MeshData CutIntoPieces(const MeshData& mesh, float cellSize, std::vector<std::size_t>& sourceSubmesh);

class MeshPieces {
 public:
  // `out` receives `items` with every item of a big mesh replaced by its pieces.
  void Cut(const Scene& scene, const std::vector<DrawItem>& items, std::vector<DrawItem>& out);
  void Clear();

 private:
  struct Piece {
    std::size_t sourceSubmesh = 0;
    glm::vec3 centre{0.0f};  // of its bounds, in the mesh's frame
    float radius = 0.0f;
  };
  struct Entry {
    std::uint64_t revision = 0;
    bool cut = false;  // false: drawn whole
    gl::GpuMesh gpu;
    std::vector<Piece> pieces;
  };
  Entry& EntryFor(const Scene& scene, const gl::GpuMesh& mesh);

  std::unordered_map<const gl::GpuMesh*, Entry> entries_;
};

}  // namespace engine
