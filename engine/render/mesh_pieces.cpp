/*
 * Splits large library meshes into pieces by place and swaps them into a draw list. Cut asks
 * EntryFor for each item's mesh; that cuts and uploads the pieces when the mesh's revision has
 * changed and otherwise answers the kept entry. The items written out point into these entries, so
 * they must not be used after Clear.
 */
#include "engine/render/mesh_pieces.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include <glm/geometric.hpp>

#include "engine/render/mesh_library.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_lists.h"
#include "engine/scene/scene.h"

namespace engine {

MeshData CutIntoPieces(const MeshData& mesh, float cellSize, std::vector<std::size_t>& sourceSubmesh) {
  MeshData out;
  sourceSubmesh.clear();
  const Bounds bounds = MeshBounds(mesh);
  // Cells count from the mesh's lowest corner: with cells of 12 and a low edge at -30, a value of
  // -5 lies 25 along and falls in cell 2.
  const auto cellOf = [&](float v, float lo) { return static_cast<int>(std::floor((v - lo) / cellSize)); };
  const auto count = static_cast<std::uint32_t>(mesh.vertices.size());
  for (std::size_t s = 0; s < mesh.submeshes.size(); ++s) {
    const std::vector<std::uint32_t>& triangles = mesh.submeshes[s];
    // Cells in a fixed order; each keeps its triangles in the order they came.
    std::map<std::pair<int, int>, std::vector<std::uint32_t>> cells;
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
      // A triangle with an index past the vertices is dropped, since its positions could not be
      // read.
      if (triangles[i] >= count || triangles[i + 1] >= count || triangles[i + 2] >= count) continue;
      // The centre alone picks the cell, so a triangle across a border stays whole in one piece,
      // and a piece can reach past its cell.
      const glm::vec3 centre = (mesh.vertices[triangles[i]].position + mesh.vertices[triangles[i + 1]].position +
                                mesh.vertices[triangles[i + 2]].position) /
                               3.0f;
      auto& cell = cells[{cellOf(centre.x, bounds.min.x), cellOf(centre.z, bounds.min.z)}];
      cell.insert(cell.end(), triangles.begin() + static_cast<std::ptrdiff_t>(i),
                  triangles.begin() + static_cast<std::ptrdiff_t>(i) + 3);
    }
    // Old vertex index to new one for the current cell; UINT32_MAX means not copied yet. Resetting
    // only the entries a cell used saves refilling the whole table for each cell.
    std::vector<std::uint32_t> remap(mesh.vertices.size(), UINT32_MAX);
    for (const auto& [where, cell] : cells) {
      std::vector<std::uint32_t> indices;
      indices.reserve(cell.size());
      for (std::uint32_t v : cell) {
        if (remap[v] == UINT32_MAX) {
          remap[v] = static_cast<std::uint32_t>(out.vertices.size());
          out.vertices.push_back(mesh.vertices[v]);
        }
        indices.push_back(remap[v]);
      }
      for (std::uint32_t v : cell) remap[v] = UINT32_MAX;  // vertices on a cell's edge are copied into each
      out.submeshes.push_back(std::move(indices));
      sourceSubmesh.push_back(s);
    }
  }
  return out;
}

MeshPieces::Entry& MeshPieces::EntryFor(const Scene& scene, const gl::GpuMesh& mesh) {
  // A new entry has revision 0 and Cut passes only meshes above 0, so a mesh seen for the first
  // time always gets past the check below.
  Entry& entry = entries_[&mesh];
  if (entry.revision == mesh.revision) return entry;
  // Stored before the early returns, so a mesh that stays whole is not examined again until its
  // revision changes.
  entry.revision = mesh.revision;
  entry.cut = false;
  entry.pieces.clear();
  const glm::vec3 size = mesh.bounds.Size();
  // With cells of 12 m, a mesh under 24 m in both X and Z stays whole; height does not count.
  if (mesh.vertexCount < kMeshPieceMinVertices || std::max(size.x, size.z) < 2.0f * kMeshPieceSize) return entry;
  // The buffers do not keep the triangles: find the mesh by the name a renderer draws it under.
  const MeshData* data = nullptr;
  if (const RenderLists* lists = FindRenderLists(scene))
    for (const MeshRenderer* renderer : lists->meshRenderers.Items())
      if (gl::MeshBuffers(renderer->mesh) == &mesh) {
        data = FindMesh(renderer->mesh);
        break;
      }
  if (!data) return entry;
  std::vector<std::size_t> source;
  const MeshData pieces = CutIntoPieces(*data, kMeshPieceSize, source);
  // A single piece would cull no better than the whole mesh.
  if (pieces.submeshes.size() < 2) return entry;
  gl::UploadMesh(pieces, entry.gpu);
  entry.gpu.revision = mesh.revision;  // the pieces change with their mesh, no more often
  for (std::size_t p = 0; p < pieces.submeshes.size(); ++p) {
    Bounds b{glm::vec3(std::numeric_limits<float>::max()), glm::vec3(std::numeric_limits<float>::lowest())};
    for (std::uint32_t v : pieces.submeshes[p]) {
      b.min = glm::min(b.min, pieces.vertices[v].position);
      b.max = glm::max(b.max, pieces.vertices[v].position);
    }
    // Half the box's diagonal gives a sphere around every vertex of the piece: a 3 x 4 x 12 box
    // has diagonal 13 and radius 6.5.
    entry.pieces.push_back({source[p], b.Center(), glm::length(b.Size()) * 0.5f});
  }
  entry.cut = true;
  return entry;
}

void MeshPieces::Cut(const Scene& scene, const std::vector<DrawItem>& items, std::vector<DrawItem>& out) {
  out.clear();
  for (const DrawItem& item : items) {
    // Revision 0: a renderer's own deformed copy, not a mesh of the library.
    Entry* entry = item.mesh && item.mesh->revision > 0 ? &EntryFor(scene, *item.mesh) : nullptr;
    if (!entry || !entry->cut) {
      out.push_back(item);
      continue;
    }
    const glm::mat4& model = item.instance.model;
    // The longest axis of the model matrix is its largest scale, so under uneven scaling the
    // sphere still covers the piece: scales 1, 2, 1 turn radius 3 into 6.
    const float scale = std::max(
        {glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])), glm::length(glm::vec3(model[2]))});
    for (std::size_t p = 0; p < entry->pieces.size(); ++p) {
      const Piece& piece = entry->pieces[p];
      if (piece.sourceSubmesh != item.submesh) continue;
      DrawItem part = item;
      // The entry's address stays good while later meshes are added, because an unordered_map does
      // not move its elements when it grows.
      part.mesh = &entry->gpu;
      part.submesh = p;
      part.centre = glm::vec3(model * glm::vec4(piece.centre, 1.0f));
      part.radius = piece.radius * scale;
      out.push_back(part);
    }
  }
}

void MeshPieces::Clear() {
  for (auto& [mesh, entry] : entries_) gl::DestroyMesh(entry.gpu);
  entries_.clear();
}

}  // namespace engine
