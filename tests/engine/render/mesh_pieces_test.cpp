/*
 * Checks that cutting a mesh into grid cells loses, doubles and reorders nothing. The test cuts a
 * plane with two sub-meshes, then gathers the pieces of each source sub-mesh through the source
 * list and compares their triangles with the original ones. Triangles are compared by corner
 * position, so the pieces may number their vertices differently.
 */
#include "engine/render/mesh_pieces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "engine/render/primitives.h"

namespace {

using Triangle = std::array<glm::vec3, 3>;

// Every triangle of `submesh` by its corners, in order.
std::vector<Triangle> Triangles(const engine::MeshData& m, const std::vector<std::uint32_t>& submesh) {
  std::vector<Triangle> out;
  for (std::size_t i = 0; i + 2 < submesh.size(); i += 3)
    out.push_back(
        {m.vertices[submesh[i]].position, m.vertices[submesh[i + 1]].position, m.vertices[submesh[i + 2]].position});
  return out;
}

// Orders by corner, then by axis, giving std::sort the strict order that glm::vec3 lacks.
// Comparison is exact, so cutting must leave positions bit for bit the same.
bool Less(const Triangle& a, const Triangle& b) {
  for (int c = 0; c < 3; ++c)
    for (int k = 0; k < 3; ++k)
      if (a[c][k] != b[c][k]) return a[c][k] < b[c][k];
  return false;
}

TEST(MeshPiecesTest, PiecesKeepEveryTriangleOfTheirSubMeshAndStayInsideTheirCell) {
  // Two sub-meshes over 40 x 40 metres; cells of 12 metres cut them into a 4 x 4 grid each.
  engine::MeshData mesh = engine::primitives::Plane({40.0f, 40.0f}, 20, 20);
  mesh.submeshes.push_back(mesh.submeshes[0]);
  mesh.submeshes[1].resize(mesh.submeshes[1].size() / 2);
  std::vector<std::size_t> source;
  const engine::MeshData pieces = engine::CutIntoPieces(mesh, 12.0f, source);
  ASSERT_EQ(pieces.submeshes.size(), source.size());
  EXPECT_EQ(std::count(source.begin(), source.end(), 0u), 16);

  for (std::size_t s = 0; s < mesh.submeshes.size(); ++s) {
    std::vector<Triangle> whole = Triangles(mesh, mesh.submeshes[s]), cut;
    for (std::size_t p = 0; p < pieces.submeshes.size(); ++p) {
      if (source[p] != s) continue;
      const std::vector<Triangle> piece = Triangles(pieces, pieces.submeshes[p]);
      ASSERT_FALSE(piece.empty());
      glm::vec3 lo(1e9f), hi(-1e9f);
      for (const Triangle& t : piece)
        for (const glm::vec3& c : t) {
          lo = glm::min(lo, c);
          hi = glm::max(hi, c);
        }
      // Triangles stay whole when cut. The plane's squares are 40 / 20 = 2 metres wide, which is
      // the overhang allowed beyond the 12 metre cell.
      EXPECT_LE(hi.x - lo.x, 12.0f + 2.0f) << "a piece spans one cell and the triangles on its edge";
      // Inside a piece the triangles keep their order.
      EXPECT_TRUE(std::is_sorted(piece.begin(), piece.end(), [&](const Triangle& a, const Triangle& b) {
        // The index in `whole` stands for the original order, so this check has to run before
        // `whole` is sorted below.
        const auto at = [&](const Triangle& t) { return std::find(whole.begin(), whole.end(), t) - whole.begin(); };
        return at(a) < at(b);
      }));
      cut.insert(cut.end(), piece.begin(), piece.end());
    }
    std::sort(whole.begin(), whole.end(), Less);
    std::sort(cut.begin(), cut.end(), Less);
    EXPECT_EQ(cut, whole) << "sub-mesh " << s << ": the same triangles, none lost or doubled";
  }
}

}  // namespace
