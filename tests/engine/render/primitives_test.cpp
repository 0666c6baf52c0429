/*
 * Checks the generated shapes and the helpers that combine and colour them. Closed shapes go
 * through three independent tests: edges that pair up, winding that agrees with the stored
 * normals, and an enclosed volume with the right sign and size. The helpers for these work on
 * plain vertex and index lists, so the tests for Append use them again on placed, stretched and
 * mirrored parts. The last two tests touch state shared between tests, the log and the mesh
 * library, and clear it before they start.
 */
#include "engine/render/primitives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <tuple>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/core/log.h"
#include "engine/render/mesh_library.h"

namespace {

namespace prim = engine::primitives;
using engine::MeshData;

constexpr float kPi = glm::pi<float>();

glm::vec3 P(const MeshData& m, std::uint32_t i) { return m.vertices[i].position; }

// Vertex ids merged by position, so that split vertices along hard edges and seams count as one.
std::vector<int> Weld(const MeshData& mesh) {
  std::map<std::tuple<long, long, long>, int> ids;
  std::vector<int> out;
  for (const auto& v : mesh.vertices) {
    auto key = std::make_tuple(std::lround(v.position.x * 1e4f), std::lround(v.position.y * 1e4f),
                               std::lround(v.position.z * 1e4f));
    out.push_back(ids.emplace(key, static_cast<int>(ids.size())).first->second);
  }
  return out;
}

// Every directed edge once, its reverse once: closed, and all triangles wound the same way round.
void ExpectClosed(const MeshData& mesh, const std::string& name) {
  const std::vector<int> id = Weld(mesh);
  std::map<std::pair<int, int>, int> edges;
  for (const auto& list : mesh.submeshes)
    for (std::size_t i = 0; i + 2 < list.size(); i += 3)
      for (int e = 0; e < 3; ++e) ++edges[{id[list[i + e]], id[list[i + (e + 1) % 3]]}];
  int bad = 0;
  for (const auto& [edge, count] : edges) {
    const auto reverse = edges.find({edge.second, edge.first});
    if (count != 1 || reverse == edges.end() || reverse->second != 1) ++bad;
  }
  EXPECT_EQ(bad, 0) << name << ": edges not shared by exactly two opposite triangles";
}

// The volume enclosed by faces wound counter-clockwise about their outward side; negative when they
// are wound the other way round (inside out).
float OutwardVolume(const MeshData& mesh) {
  double volume = 0.0;
  for (const auto& list : mesh.submeshes)
    for (std::size_t i = 0; i + 2 < list.size(); i += 3)
      volume += glm::dot(P(mesh, list[i]), glm::cross(P(mesh, list[i + 1]), P(mesh, list[i + 2]))) / 6.0;
  return static_cast<float>(volume);
}

// The way a triangle faces: the side its corners run counter-clockwise about (right-hand rule).
glm::vec3 Facing(const MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  return glm::cross(P(m, b) - P(m, a), P(m, c) - P(m, a));
}

// Winding against the stored normals, and no triangle without area.
void ExpectWindingMatchesNormals(const MeshData& mesh, const std::string& name) {
  int against = 0, flat = 0;
  for (const auto& list : mesh.submeshes)
    for (std::size_t i = 0; i + 2 < list.size(); i += 3) {
      const glm::vec3 face = Facing(mesh, list[i], list[i + 1], list[i + 2]);
      // A triangle without area has no direction to compare. Its dot products would be about zero
      // and would be counted as wrong winding as well, so it is skipped here.
      if (glm::length(face) < 1e-9f) {
        ++flat;
        continue;
      }
      for (int e = 0; e < 3; ++e)
        if (glm::dot(face, mesh.vertices[list[i + e]].normal) <= 0.0f) ++against;
    }
  EXPECT_EQ(against, 0) << name << ": triangle corners whose winding faces against their normal";
  EXPECT_EQ(flat, 0) << name << ": triangles without area";
}

struct ClosedCase {
  const char* name;
  std::function<MeshData()> make;
  float volume;
  // Where a vertex's normal must point away from; the origin for convex shapes.
  std::function<glm::vec3(glm::vec3)> centre = [](glm::vec3) { return glm::vec3(0.0f); };
};

// Adds the inner box, the slabs on its six faces, twelve quarter cylinders along the edges and
// eight sphere corners. For size (1, 0.6, 2) and radius 0.2 the inner box is (0.6, 0.2, 1.6), and
// the sum is 0.192 + 0.56 + 0.302 + 0.034, about 1.087.
float RoundedBoxVolume(glm::vec3 s, float r) {
  const glm::vec3 c = s - 2.0f * r;
  return c.x * c.y * c.z + 2.0f * r * (c.x * c.y + c.y * c.z + c.x * c.z) + kPi * r * r * (c.x + c.y + c.z) +
         4.0f / 3.0f * kPi * r * r * r;
}

// The volumes are those of the ideal round shapes, which meshes with flat facets reach only
// nearly. The makers run inside the test, so building the table does not build the meshes.
const std::vector<ClosedCase>& ClosedCases() {
  static const std::vector<ClosedCase> cases = {
      {"box",
       [] {
         return prim::Box({1.0f, 2.0f, 3.0f});
       },
       6.0f},
      {"rounded box",
       [] {
         return prim::RoundedBox({1.0f, 0.6f, 2.0f}, 0.2f, 6);
       },
       RoundedBoxVolume({1.0f, 0.6f, 2.0f}, 0.2f)},
      {"rounded box, radius the whole half side",
       [] {
         // The inner box has no width in x and y here, so the flat faces shrink to nothing. The
         // shape must still close without leaving triangles of zero area.
         return prim::RoundedBox({0.8f, 0.8f, 2.0f}, 0.4f, 6);
       },
       RoundedBoxVolume({0.8f, 0.8f, 2.0f}, 0.4f)},
      {"sphere", [] { return prim::Sphere(0.7f, 32, 16); }, 4.0f / 3.0f * kPi * 0.343f},
      {"cylinder", [] { return prim::Cylinder(0.5f, 2.0f, 32); }, kPi * 0.25f * 2.0f},
      {"frustum", [] { return prim::Frustum(0.6f, 0.3f, 1.0f, 32); }, kPi / 3.0f * 1.0f * (0.36f + 0.18f + 0.09f)},
      {"cone", [] { return prim::Cone(0.5f, 1.5f, 32); }, kPi / 3.0f * 0.25f * 1.5f},
      {"upside-down cone", [] { return prim::Frustum(0.0f, 0.5f, 1.5f, 32); }, kPi / 3.0f * 0.25f * 1.5f},
      {"capsule", [] { return prim::Capsule(0.5f, 2.0f, 32, 8); }, kPi * 0.25f * 1.0f + 4.0f / 3.0f * kPi * 0.125f},
      {"capsule as short as a sphere", [] { return prim::Capsule(0.5f, 0.2f, 32, 8); }, 4.0f / 3.0f * kPi * 0.125f},
      {"lathe with creases",
       [] {
         // The points are (radius, height) pairs from bottom to top. They make a cylinder 0.7
         // high, a frustum 0.25 high and a cone 0.05 high, which the volume below adds up.
         return prim::Lathe({{0.0f, -0.5f}, {0.3f, -0.5f}, {0.3f, 0.2f}, {0.15f, 0.45f}, {0.0f, 0.5f}}, 32);
       },
       // a cylinder, a frustum and a cone on top
       kPi * 0.09f * 0.7f + kPi / 3.0f * 0.25f * (0.09f + 0.045f + 0.0225f) + kPi / 3.0f * 0.0225f * 0.05f},
      {"lathe open at both ends (flat caps)",
       [] {
         return prim::Lathe({{0.4f, -0.5f}, {0.2f, 0.5f}}, 32);
       },
       kPi / 3.0f * 1.0f * (0.16f + 0.08f + 0.04f)},
      {"torus", [] { return prim::Torus(1.0f, 0.25f, 48, 16); }, 2.0f * kPi * kPi * 1.0f * 0.0625f,
       [](glm::vec3 p) {
         // The normals of a torus point away from the ring inside its tube and not from the
         // origin. The ring has radius 1, so the normalised horizontal direction is itself the
         // nearest ring point.
         const glm::vec3 flat(p.x, 0.0f, p.z);
         return glm::length(flat) > 0.0f ? glm::normalize(flat) : flat;
       }},
  };
  return cases;
}

TEST(Primitives, ClosedShapesAreWatertightOutwardAndOfTheirSize) {
  for (const ClosedCase& c : ClosedCases()) {
    SCOPED_TRACE(c.name);
    const MeshData mesh = c.make();
    ASSERT_EQ(mesh.submeshes.size(), 1u);
    ASSERT_FALSE(mesh.submeshes[0].empty());
    // Has to come before the helpers, which use the indices without checking them.
    for (std::uint32_t i : mesh.submeshes[0]) ASSERT_LT(i, mesh.vertices.size());
    ExpectClosed(mesh, c.name);
    ExpectWindingMatchesNormals(mesh, c.name);
    // Positive volume: the faces look outwards; its size: the shape is the one asked for.
    EXPECT_NEAR(OutwardVolume(mesh), c.volume, 0.03f * c.volume);
    int inward = 0;
    for (const auto& v : mesh.vertices) {
      EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
      if (glm::dot(v.normal, v.position - c.centre(v.position)) <= 0.0f) ++inward;
      EXPECT_EQ(v.color, glm::vec4(1.0f));
    }
    EXPECT_EQ(inward, 0) << "normals pointing towards the centre";
  }
}

TEST(Primitives, CurvedSurfacesHaveTheNormalsOfTheTrueShape) {
  // A smooth sphere's normal is its position's direction, a capsule's points away from its axis segment.
  const MeshData sphere = prim::Sphere(2.0f, 16, 8);
  for (const auto& v : sphere.vertices) EXPECT_GT(glm::dot(v.normal, glm::normalize(v.position)), 0.9999f);
  const MeshData capsule = prim::Capsule(0.5f, 3.0f, 16, 6);
  for (const auto& v : capsule.vertices) {
    // With height 3 and radius 0.5 the axis segment runs from -1 to 1. Clamping y gives its
    // nearest point, so the same formula holds for the straight side and for both round ends.
    const glm::vec3 axis(0.0f, glm::clamp(v.position.y, -1.0f, 1.0f), 0.0f);
    EXPECT_GT(glm::dot(v.normal, glm::normalize(v.position - axis)), 0.9999f) << v.position.y;
  }
}

TEST(Primitives, FlatShapesFaceTheirSideAndCoverTheirSize) {
  struct Case {
    const char* name;
    MeshData mesh;
    glm::vec3 facing;
    float area;
  };
  const Case cases[] = {
      {"plane", prim::Plane({4.0f, 2.0f}, 4, 3), {0, 1, 0}, 8.0f},
      {"quad", prim::Quad({1.5f, 0.5f}), {0, 0, 1}, 0.75f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float area = 0.0f;
    for (const auto& list : c.mesh.submeshes)
      for (std::size_t i = 0; i + 2 < list.size(); i += 3) {
        const glm::vec3 face = Facing(c.mesh, list[i], list[i + 1], list[i + 2]);
        EXPECT_GT(glm::dot(glm::normalize(face), c.facing), 0.9999f);
        area += 0.5f * glm::length(face);
      }
    EXPECT_NEAR(area, c.area, 1e-4f);
    for (const auto& v : c.mesh.vertices) EXPECT_EQ(v.normal, c.facing);
  }
}

TEST(Primitives, AppendKeepsNormalsPerpendicularUnderNonUniformScale) {
  // A unit sphere stretched to the ellipsoid x^2/a^2 + y^2/b^2 + z^2/c^2 = 1, whose true normal is the
  // gradient (x/a^2, y/b^2, z/c^2); transforming normals like positions would tilt them away from it.
  const glm::vec3 abc(3.0f, 1.0f, 0.5f);
  // The scale turns a sphere normal along (1, 1, 0) into one along (1/3, 1, 0), while the position
  // moves along (3, 1, 0). The stored normal has to follow the first.
  MeshData into;
  prim::Append(into, prim::Sphere(1.0f, 24, 12), prim::Place({1.0f, 2.0f, 3.0f}, {0, 0, 0}, abc));
  ASSERT_FALSE(into.vertices.empty());
  for (const auto& v : into.vertices) {
    const glm::vec3 local = v.position - glm::vec3(1.0f, 2.0f, 3.0f);
    const glm::vec3 expected = glm::normalize(local / (abc * abc));
    EXPECT_GT(glm::dot(v.normal, expected), 0.9995f) << local.x << " " << local.y << " " << local.z;
    EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
  }
  ExpectWindingMatchesNormals(into, "stretched sphere");
}

TEST(Primitives, AppendMovesColoursAndSortsIntoTheSubmesh) {
  MeshData part = prim::Box(glm::vec3(1.0f));
  prim::Paint(part, {0.5f, 1.0f, 1.0f, 1.0f});
  MeshData into;
  prim::Append(into, prim::Sphere(0.5f), glm::mat4(1.0f));
  const std::size_t before = into.vertices.size();
  // Sub-mesh 2 is asked for while only 0 exists, so an empty 1 must appear in between. Colours
  // multiply: (0.5, 1, 1) times (1, 0.5, 1) gives (0.5, 0.5, 1).
  prim::Append(into, part, prim::Place({0.0f, 5.0f, 0.0f}, {0.0f, 90.0f, 0.0f}), {1.0f, 0.5f, 1.0f, 1.0f}, 2);
  ASSERT_EQ(into.submeshes.size(), 3u);
  EXPECT_TRUE(into.submeshes[1].empty());
  EXPECT_EQ(into.submeshes[2].size(), part.submeshes[0].size());
  // The part's indices have to move past the vertices already there, otherwise its triangles would
  // use corners of the sphere.
  for (std::uint32_t i : into.submeshes[2]) EXPECT_GE(i, before);
  for (std::size_t i = before; i < into.vertices.size(); ++i) {
    EXPECT_EQ(into.vertices[i].color, glm::vec4(0.5f, 0.5f, 1.0f, 1.0f));
    EXPECT_NEAR(into.vertices[i].position.y, 5.0f, 0.5001f);
  }
  const engine::Bounds b = engine::MeshBounds(into);
  EXPECT_NEAR(b.max.y, 5.5f, 1e-5f);

  // A model of several sub-meshes keeps them apart, shifted by `submesh`.
  MeshData two;
  prim::Append(two, prim::Box(glm::vec3(1.0f)), glm::mat4(1.0f), glm::vec4(1.0f), 0);
  prim::Append(two, prim::Sphere(0.5f, 8, 4), glm::mat4(1.0f), glm::vec4(1.0f), 1);
  MeshData whole;
  prim::Append(whole, two, glm::mat4(1.0f), glm::vec4(1.0f), 1);
  ASSERT_EQ(whole.submeshes.size(), 3u);
  EXPECT_TRUE(whole.submeshes[0].empty());
  EXPECT_EQ(whole.submeshes[1], two.submeshes[0]);
  EXPECT_EQ(whole.submeshes[2], two.submeshes[1]);
}

TEST(Primitives, AppendWithAMirrorKeepsFacesOutward) {
  MeshData into;
  // The negative x scale turns the winding round, so the faces stay outward only if Append makes
  // up for it.
  prim::Append(into, prim::Cone(0.5f, 1.0f, 16), prim::Place({0, 0, 0}, {0, 0, 0}, {-1.0f, 1.0f, 2.0f}));
  ExpectClosed(into, "mirrored cone");
  ExpectWindingMatchesNormals(into, "mirrored cone");
  // A mesh turned wholly inside out is still closed and still agrees with normals that were turned
  // along with it; the sign of the volume gives it away.
  EXPECT_GT(OutwardVolume(into), 0.0f);
}

TEST(Primitives, AppendKeepsOneBlendShapeDeltaPerVertex) {
  MeshData into = prim::Box(glm::vec3(1.0f));
  into.blendShapes.push_back(prim::CollapseShape(into, "Grow", glm::vec3(0.0f)));
  MeshData part = prim::Sphere(0.2f, 8, 4);
  part.blendShapes.push_back(prim::CollapseShape(part, "Fold", glm::vec3(0.0f, 1.0f, 0.0f)));
  const std::size_t boxVertices = into.vertices.size();
  prim::Append(into, part, prim::Place({0.0f, 0.0f, 2.0f}, {0, 0, 0}, glm::vec3(2.0f)));
  // The cylinder has no blend shapes of its own, so both existing lists must grow by zero deltas
  // for its vertices.
  prim::Append(into, prim::Cylinder(0.1f, 0.1f, 6), glm::mat4(1.0f));
  ASSERT_EQ(into.blendShapes.size(), 2u);
  for (const auto& shape : into.blendShapes) EXPECT_EQ(shape.positionDeltas.size(), into.vertices.size()) << shape.name;
  // Grow moves only the box; Fold only the sphere, its deltas scaled with it and still landing on its point.
  const auto& grow = into.blendShapes[0];
  const auto& fold = into.blendShapes[1];
  for (std::size_t i = 0; i < into.vertices.size(); ++i) {
    const bool box = i < boxVertices, sphere = !box && i < boxVertices + part.vertices.size();
    EXPECT_EQ(glm::length(grow.positionDeltas[i]) > 0.0f, box) << i;
    if (sphere) {
      // The target point (0, 1, 0) is placed like the sphere itself: doubled to (0, 2, 0) and
      // moved by 2 along z, it becomes (0, 2, 2).
      const glm::vec3 landed = into.vertices[i].position + fold.positionDeltas[i];
      EXPECT_NEAR(glm::distance(landed, glm::vec3(0.0f, 2.0f, 2.0f)), 0.0f, 1e-5f);
    } else {
      EXPECT_EQ(fold.positionDeltas[i], glm::vec3(0.0f));
    }
  }
}

TEST(Primitives, PaintHelpersSetOrMultiplyEveryVertex) {
  MeshData mesh = prim::Box(glm::vec3(1.0f));
  prim::Paint(mesh, {0.2f, 0.4f, 0.6f, 1.0f});
  prim::Tint(mesh, {0.5f, 0.5f, 0.5f, 0.5f});
  // Exact comparison works because halving a float loses nothing, so 0.6f * 0.5f is the same value
  // as 0.3f.
  for (const auto& v : mesh.vertices) EXPECT_EQ(v.color, glm::vec4(0.1f, 0.2f, 0.3f, 0.5f));
  prim::PaintBy(mesh, [](const engine::Vertex& v) { return v.position.y > 0.0f ? glm::vec4(1.0f) : glm::vec4(0.0f); });
  for (const auto& v : mesh.vertices) EXPECT_EQ(v.color.r, v.position.y > 0.0f ? 1.0f : 0.0f);
}

TEST(Primitives, BadSizesGiveAUsableMeshAndOneLogLine) {
  // Silences the expected warnings on the console while they are still recorded, and clears older
  // entries so that the count below covers these two calls.
  engine::log::SetEcho(false);
  engine::log::Clear();
  const MeshData sphere = prim::Sphere(-1.0f, 1, 1);
  const MeshData box = prim::Box({NAN, 1.0f, 1.0f});
  engine::log::SetEcho(true);
  EXPECT_FALSE(sphere.submeshes[0].empty());
  ExpectClosed(sphere, "fallback sphere");
  EXPECT_FALSE(box.submeshes[0].empty());
  int warnings = 0;
  for (const auto& e : engine::log::Entries())
    if (e.module == "render" && e.level == engine::log::Level::Warning) ++warnings;
  EXPECT_EQ(warnings, 4);  // radius, segments, rings, size x
}

TEST(Primitives, RegisteredUnitShapesHaveTheirNamesAndSizes) {
  engine::ClearMeshes();
  prim::RegisterPrimitiveMeshes();
  struct Case {
    const char* name;
    glm::vec3 min, max;
  };
  const Case cases[] = {
      {"cube", glm::vec3(-0.5f), glm::vec3(0.5f)},
      {"sphere", glm::vec3(-0.5f), glm::vec3(0.5f)},
      {"cylinder", {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
      {"capsule", {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
      {"cone", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {"plane", {-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}},
      {"quad", {-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MeshData* mesh = engine::FindMesh(c.name);
    ASSERT_NE(mesh, nullptr);
    const engine::Bounds b = engine::MeshBounds(*mesh);
    // The narrow tolerance means that the round shapes need vertices right on the x and z axes; a
    // ring that straddled an axis would fall short of 0.5.
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(b.min[axis], c.min[axis], 1e-4f);
      EXPECT_NEAR(b.max[axis], c.max[axis], 1e-4f);
    }
  }
  // Leaves the shared library empty, so that later tests do not find these shapes by name.
  engine::ClearMeshes();
}

}  // namespace
