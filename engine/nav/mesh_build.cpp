/*
 * Bakes triangles and obstacle boxes into the bytes of one Detour tile. BuildMeshData checks the
 * input, rasterises the triangles into a voxel grid, carves the obstacles out, erodes by the agent
 * radius, then traces regions, contours and polygons and packs them for Detour. The order of
 * stages matters, since each one reads what the one before left in the grid or mesh. A failure at
 * any stage returns a MeshData with its error set and no bytes.
 */
#include "engine/nav/mesh_build.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine::nav {
namespace {

// Bigger grids take hundreds of megabytes while baking; a level that needs one wants a coarser cell.
constexpr long long kMaxCells = 2048LL * 2048LL;
constexpr int kMaxVertsPerPoly = 6;

// Keeps Recast's first error for the caller's log line.
class Context : public rcContext {
 public:
  // Logging must be enabled in the base class, or doLog is never called.
  Context() : rcContext(true) { enableTimer(false); }
  std::string firstError;

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category == RC_LOG_ERROR && firstError.empty()) firstError.assign(msg, static_cast<std::size_t>(len));
  }
};

// Recast objects must go back through their own free functions rather than delete, hence a deleter
// for each type.
struct HeightfieldFree {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactFree {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourFree {
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshFree {
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailFree {
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Both cell sizes are divisors later, so zero is refused here. Radius, climb and slope may be
// zero.
std::string CheckSettings(const BakeSettings& s) {
  const bool ok = std::isfinite(s.radius) && s.radius >= 0.0f && std::isfinite(s.height) && s.height > 0.0f &&
                  std::isfinite(s.climb) && s.climb >= 0.0f && std::isfinite(s.slopeDegrees) &&
                  s.slopeDegrees >= 0.0f && s.slopeDegrees < 90.0f && std::isfinite(s.cellSize) && s.cellSize > 0.0f &&
                  std::isfinite(s.cellHeight) && s.cellHeight > 0.0f;
  return ok ? std::string() : std::string("bake settings out of range (sizes must be finite and positive)");
}

// Counter-clockwise hull of points in the xz plane (monotone chain).
std::vector<glm::vec2> Hull(std::vector<glm::vec2> p) {
  // The chain relies on this order, by x and then by y. The list must not be empty, because the
  // second pass starts from size() - 1.
  std::sort(p.begin(), p.end(),
            [](const glm::vec2& a, const glm::vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  auto cross = [](const glm::vec2& o, const glm::vec2& a, const glm::vec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  };
  // The two passes push at most 2n - 1 points together.
  std::vector<glm::vec2> h(2 * p.size());
  std::size_t k = 0;
  // A point that does not make a clear left turn is popped, which also removes collinear and
  // repeated points. The eight corners of an upright box fall in pairs in this plane and come out
  // as four.
  for (std::size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 1e-9f) --k;
    h[k++] = p[i];
  }
  // The return pass starts at the second to last point, since the last is already on the hull. The
  // bound t keeps it from popping the first chain.
  for (std::size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && cross(h[k - 2], h[k - 1], p[i]) <= 1e-9f) --k;
    h[k++] = p[i];
  }
  // The return pass ends on the starting point again, so that repeat is dropped.
  h.resize(k > 1 ? k - 1 : k);
  return h;
}

// Marks the cells under an obstacle unwalkable: every floor from which an agent's standing room
// would reach into the box. The footprint is the hull of the box's corners.
void CarveObstacle(Context& ctx, const ObstacleBox& box, float agentHeight, rcCompactHeightfield& chf) {
  std::vector<glm::vec2> footprint;
  float minY = INFINITY, maxY = -INFINITY;
  for (int i = 0; i < 8; ++i) {
    const glm::vec4 c =
        box.unitToWorld * glm::vec4((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f, 1.0f);
    footprint.emplace_back(c.x, c.z);
    minY = std::min(minY, c.y);
    maxY = std::max(maxY, c.y);
  }
  const std::vector<glm::vec2> hull = Hull(std::move(footprint));
  // A box squashed to a line or point in plan covers no floor.
  if (hull.size() < 3) return;
  std::vector<float> verts;
  for (const glm::vec2& p : hull) verts.insert(verts.end(), {p.x, minY, p.y});
  // For a box from y = 1 to 3 and an agent height of 2, floors from about -1 to 3 are carved. A
  // floor at 4 lies above the box and stays.
  rcMarkConvexPolyArea(&ctx, verts.data(), static_cast<int>(hull.size()), minY - agentHeight, maxY, RC_NULL_AREA, chf);
}

}  // namespace

// The bytes come from Detour's allocator, so they must return through dtFree.
void DetourFree::operator()(unsigned char* data) const { dtFree(data); }

MeshData BuildMeshData(const BakeInput& input) {
  MeshData out;
  const BakeSettings& s = input.settings;
  if (out.error = CheckSettings(s); !out.error.empty()) return out;
  if (input.triangles.empty() || input.triangles.size() % 3 != 0) {
    out.error = "no walkable geometry (the triangle list is empty or not a multiple of three)";
    return out;
  }
  const int vertexCount = static_cast<int>(input.vertices.size());
  for (int index : input.triangles) {
    if (index < 0 || index >= vertexCount) {
      out.error = "a triangle names a vertex that does not exist";
      return out;
    }
  }
  for (const glm::vec3& v : input.vertices) {
    if (!Finite(v)) {
      out.error = "a vertex is not finite";
      return out;
    }
  }
  for (const ObstacleBox& b : input.obstacles) {
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r)
        if (!std::isfinite(b.unitToWorld[c][r])) {
          out.error = "an obstacle box is not finite";
          return out;
        }
  }

  // The checks above guarantee a first vertex: there is at least one triangle, and each index
  // names an existing vertex.
  const float* verts = &input.vertices[0].x;
  const int triCount = static_cast<int>(input.triangles.size() / 3);
  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.slopeDegrees;
  // Height and radius round up and climb rounds down, so the agent is never taken for smaller or
  // more able than it is. The default settings give 10 cells of height, 2 of climb and 2 of
  // radius, which keeps 0.6 units from walls for a radius of 0.4.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.height / s.cellHeight));
  cfg.walkableClimb = static_cast<int>(std::floor(s.climb / s.cellHeight));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.radius / s.cellSize));
  cfg.maxEdgeLen = static_cast<int>(12.0f / s.cellSize);
  cfg.maxSimplificationError = 1.3f;
  // Areas are counted in cells. At a cell size of 0.3, an isolated region under 64 cells, about
  // 5.8 square units, is dropped.
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = kMaxVertsPerPoly;
  cfg.detailSampleDist = s.cellSize * 6.0f;
  cfg.detailSampleMaxError = s.cellHeight;
  rcCalcBounds(verts, vertexCount, cfg.bmin, cfg.bmax);
  // Recast puts a floor up to one cell above the surface it came from; start the grid half a cell lower
  // and move the result down by that half cell, so floors at the grid's levels come out where they are.
  const float yShift = -0.5f * s.cellHeight;
  cfg.bmin[1] += yShift;
  const float extentX = cfg.bmax[0] - cfg.bmin[0], extentZ = cfg.bmax[2] - cfg.bmin[2];
  // Tested before the sides become ints, so a huge extent is refused instead of overflowing. At a
  // cell size of 0.3 the limit is a square of about 614 units a side.
  if (static_cast<double>(extentX / s.cellSize) * static_cast<double>(extentZ / s.cellSize) > kMaxCells) {
    out.error = "the walkable area is too large for the cell size";
    return out;
  }
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  // A side shorter than half a cell rounds to zero cells, and the grid needs at least one.
  if (cfg.width <= 0 || cfg.height <= 0) cfg.width = cfg.height = 1;

  Context ctx;
  std::unique_ptr<rcHeightfield, HeightfieldFree> solid(rcAllocHeightfield());
  std::unique_ptr<rcCompactHeightfield, CompactFree> chf(rcAllocCompactHeightfield());
  std::unique_ptr<rcContourSet, ContourFree> contours(rcAllocContourSet());
  std::unique_ptr<rcPolyMesh, PolyMeshFree> pmesh(rcAllocPolyMesh());
  std::unique_ptr<rcPolyMeshDetail, DetailFree> dmesh(rcAllocPolyMeshDetail());
  auto fail = [&](const char* step) {
    out.error = std::string(step) + " failed" + (ctx.firstError.empty() ? "" : ": " + ctx.firstError);
    // This moves out away, so a caller must return the result at once and not touch out again.
    return std::move(out);
  };
  if (!solid || !chf || !contours || !pmesh || !dmesh) return fail("allocation");
  if (!rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return fail("heightfield");
  // Triangles that stay RC_NULL_AREA are still rasterised, which is how steep and downward faces
  // block.
  std::vector<unsigned char> areas(static_cast<std::size_t>(triCount), RC_NULL_AREA);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, vertexCount, input.triangles.data(), triCount,
                          areas.data());
  if (!rcRasterizeTriangles(&ctx, verts, vertexCount, input.triangles.data(), areas.data(), triCount, *solid,
                            cfg.walkableClimb))
    return fail("rasterising");
  // This one comes first because it makes low steps walkable again, and the ledge and headroom
  // filters must still be able to reject those.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
  if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
    return fail("compact heightfield");
  // The later stages read only the compact copy, so the larger grid is freed before they allocate.
  solid.reset();
  // Before the erosion, so agents keep their radius from obstacles as from walls.
  for (const ObstacleBox& box : input.obstacles) CarveObstacle(ctx, box, s.height, *chf);
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("erosion");
  if (!rcBuildDistanceField(&ctx, *chf)) return fail("distance field");
  // The border size is 0 because a single tile has no neighbours to join.
  if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("regions");
  if (!rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) return fail("contours");
  if (!rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *pmesh)) return fail("polygon mesh");
  if (pmesh->npolys == 0) {
    out.error = "nothing is walkable (too steep, too low, or covered by obstacles)";
    return out;
  }
  if (!rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
    return fail("detail mesh");
  // Detour keeps vertex indices in 16 bits and refuses this many, so the check gives a clearer
  // message than its refusal would.
  if (pmesh->nverts >= 0xffff) {
    out.error = "the mesh has too many vertices for one tile";
    return out;
  }
  // Recast leaves the flags at zero, and the query filters accept only kWalkableFlag. Without this
  // step no search would find a polygon.
  for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;
  // The detail pass lifts its vertices one more cell above the polygons; take that back too.
  for (int i = 0; i < dmesh->nverts; ++i) dmesh->verts[i * 3 + 1] += yShift - cfg.ch;

  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  // These three are in world units, unlike their counterparts in cfg, which count cells.
  params.walkableHeight = s.height;
  params.walkableRadius = s.radius;
  params.walkableClimb = s.climb;
  std::copy(pmesh->bmin, pmesh->bmin + 3, params.bmin);
  std::copy(pmesh->bmax, pmesh->bmax + 3, params.bmax);
  // Polygon heights are whole cells above bmin, so moving bmin moves them all. With cells 0.2 high
  // and the lowest surface at 0, the grid starts at -0.1, the floor lands one cell up at 0.1, and
  // this shift brings it back to 0.
  params.bmin[1] += yShift;
  params.bmax[1] += yShift;
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) {
    out.error = "Detour refused the mesh data";
    return out;
  }
  out.bytes.reset(data);
  out.size = size;
  out.polygonCount = pmesh->npolys;
  return out;
}

}  // namespace engine::nav
