/*
 * Generates meshes from a few numbers and joins them into larger ones. Flat-sided shapes are grids
 * laid out by Face, round ones are profiles that Revolve turns about the y axis, and Torus lays
 * out its own grid; all of them end in Builder, which settles the winding and drops collapsed
 * triangles. Unusable sizes and counts are replaced with a warning, so a generator still returns a
 * mesh. Place and Append then put finished parts into one mesh, which the painting functions can
 * recolour.
 */
#include "engine/render/primitives.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include "engine/core/log.h"
#include "engine/render/mesh_library.h"

namespace engine::primitives {
namespace {

constexpr float kPi = glm::pi<float>();

// NaN and infinity fail the first test, zero and negatives the second. Replacing them here keeps
// them out of the divisions and normalisations that follow.
float Size(float v, const char* what) {
  if (std::isfinite(v) && v > 0.0f) return v;
  log::Warn("render", std::string("primitive ") + what + " must be positive and finite, using 0.01");
  return 0.01f;
}

// The minimum also keeps the count usable as a divisor in the generators.
int Steps(int v, int minimum, const char* what) {
  if (v >= minimum) return v;
  log::Warn("render", std::string("primitive ") + what + " below " + std::to_string(minimum) + ", using it");
  return minimum;
}

// Collects vertices and triangles; each triangle is wound to face the way its vertex normals point
// (cross(b - a, c - a) along them), which keeps every generator honest about its winding.
class Builder {
 public:
  // `n` needs a length above zero but not of one. Vertices start white, so a later multiplying
  // tint gives exactly the tint's colour.
  std::uint32_t Add(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
    mesh_.vertices.push_back({p, glm::normalize(n), glm::vec4(1.0f), uv});
    return static_cast<std::uint32_t>(mesh_.vertices.size() - 1);
  }
  void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const Vertex& va = mesh_.vertices[a];
    const Vertex& vb = mesh_.vertices[b];
    const Vertex& vc = mesh_.vertices[c];
    const glm::vec3 face = glm::cross(vb.position - va.position, vc.position - va.position);
    // The cross product's length is twice the area, and this is its square: a right-angled
    // triangle with both legs under 0.0001 is left out. Revolve relies on this at the poles, where
    // half of each quad has no area.
    if (glm::dot(face, face) < 1e-16f) return;  // collapsed: adds nothing to the surface
    // For a (0,0,0), b (1,0,0), c (0,1,0) the cross product points along +z; if the normals point
    // along -z the dot product is negative and the order becomes a, c, b.
    if (glm::dot(face, va.normal + vb.normal + vc.normal) < 0.0f) std::swap(b, c);
    auto& list = mesh_.submeshes[0];
    list.insert(list.end(), {a, b, c});
  }
  // Corners go round the edge in order, and the quad is split along a-c. When two neighbouring
  // corners coincide, one of the triangles survives.
  void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
  // Moves the mesh out, so it has to be the last call on a builder.
  MeshData Take() { return std::move(mesh_); }

 private:
  // Begins with one empty submesh, because Triangle writes to submeshes[0] without checking.
  MeshData mesh_{{}, {{}}, {}};
};

// One face of a box-like shape: a grid over `us` x `vs` (coordinates along u and v at distance `h` along
// n), each grid point mapped to its position and normal.
void Face(Builder& b, glm::vec3 n, glm::vec3 u, glm::vec3 v, float h, const std::vector<float>& us,
          const std::vector<float>& vs, glm::vec2 half,
          const std::function<void(glm::vec3 q, glm::vec3& p, glm::vec3& normal)>& map) {
  std::vector<std::uint32_t> ids;
  for (float y : vs)
    for (float x : us) {
      glm::vec3 p, normal;
      const glm::vec3 q = n * h + u * x + v * y;
      map(q, p, normal);
      // The texture coordinates come from the flat grid position, before `map` bends it: x from
      // -half.x to half.x becomes 0 to 1.
      ids.push_back(b.Add(p, normal, {(x / half.x + 1.0f) * 0.5f, (y / half.y + 1.0f) * 0.5f}));
    }
  // `ids` is filled row by row, so grid point (i, j) is at j * w + i.
  const std::size_t w = us.size();
  for (std::size_t j = 0; j + 1 < vs.size(); ++j)
    for (std::size_t i = 0; i + 1 < w; ++i)
      b.Quad(ids[j * w + i], ids[j * w + i + 1], ids[(j + 1) * w + i + 1], ids[(j + 1) * w + i]);
}

// The axis numbers pick components of a half-size vector, where the sign in n, u and v does not
// matter: the +x face has its depth in component 0, its width in 2 (z) and its height in 1 (y).
struct FaceAxes {
  glm::vec3 n, u, v;
  int nAxis, uAxis, vAxis;
};

// u x v = n for each, so the grids come out counter-clockwise from outside.
constexpr FaceAxes kFaces[6] = {
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}, 0, 2, 1}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}, 0, 2, 1},
    {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}, 1, 0, 2}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}, 1, 0, 2},
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 2, 0, 1},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}, 2, 0, 1},
};

glm::vec3 Checked(glm::vec3 size) { return {Size(size.x, "size x"), Size(size.y, "size y"), Size(size.z, "size z")}; }

// Revolves a profile of (radius, y) points with their outward (radial, y) normals.
MeshData Revolve(const std::vector<glm::vec2>& points, const std::vector<glm::vec2>& startNormals,
                 const std::vector<glm::vec2>& endNormals, int segments) {
  // Both normal lists hold one entry per segment, not per point. Each segment gets its own two
  // rings, so a point between two segments may carry two normals and show a hard edge. The profile
  // needs at least two points.
  Builder b;
  const float length = static_cast<float>(points.size() - 1);
  for (std::size_t k = 0; k + 1 < points.size(); ++k) {
    std::vector<std::uint32_t> lower, upper;
    // The last column repeats the first one's position with u = 1; sharing the vertices would
    // squeeze the whole texture backwards into the final column.
    for (int j = 0; j <= segments; ++j) {
      // A ring on the axis gets one vertex per column, at the column's middle angle (the one triangle
      // of the column that does not collapse uses vertex j of a lower ring and j + 1 of an upper one).
      auto ring = [&](glm::vec2 p, glm::vec2 n, float along, float onAxisShift) {
        // With 8 segments, the pole vertex of column 0 has t = 0.5, so it sits at 22.5 degrees
        // with u = 0.0625, midway between the two ring vertices it joins.
        const float t = static_cast<float>(j) + (p.x <= 0.0f ? onAxisShift : 0.0f);
        const float phi = 2.0f * kPi * t / static_cast<float>(segments);
        const glm::vec3 radial(std::cos(phi), 0.0f, -std::sin(phi));
        return b.Add(radial * p.x + glm::vec3(0, p.y, 0), radial * n.x + glm::vec3(0, n.y, 0),
                     {t / static_cast<float>(segments), along / length});
      };
      lower.push_back(ring(points[k], startNormals[k], static_cast<float>(k), 0.5f));
      upper.push_back(ring(points[k + 1], endNormals[k], static_cast<float>(k + 1), -0.5f));
    }
    for (int j = 0; j < segments; ++j) b.Quad(lower[j], lower[j + 1], upper[j + 1], upper[j]);
  }
  auto cap = [&](glm::vec2 p, float ny) {
    // An end already on the axis is closed. Other ends get a disc with vertices of its own, since
    // the flat normal differs from the side's.
    if (p.x <= 0.0f) return;
    const std::uint32_t centre = b.Add({0, p.y, 0}, {0, ny, 0}, {0.5f, 0.5f});
    std::vector<std::uint32_t> rim;
    for (int j = 0; j <= segments; ++j) {
      const float phi = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
      rim.push_back(b.Add({std::cos(phi) * p.x, p.y, -std::sin(phi) * p.x}, {0, ny, 0},
                          {0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)}));
    }
    for (int j = 0; j < segments; ++j) b.Triangle(centre, rim[j], rim[j + 1]);
  };
  // The first point's disc faces down and the last one's up, so a profile is expected to run from
  // bottom to top.
  cap(points.front(), -1.0f);
  cap(points.back(), 1.0f);
  return b.Take();
}

// Turns the direction from a to c a quarter turn clockwise, which is outward for a rising profile:
// (0.5, -0.5) to (0, 0.5) gives (1, 0.5), normalised to about (0.894, 0.447). Equal points give a
// plain outward normal instead of a division by zero.
glm::vec2 SegmentNormal(glm::vec2 a, glm::vec2 c) {
  const glm::vec2 t = c - a;
  const glm::vec2 n(t.y, -t.x);
  const float len = glm::length(n);
  return len > 0.0f ? n / len : glm::vec2(1.0f, 0.0f);
}

// A profile along an arc, quarter circles and the like: exact normals from the arc's centre.
void Arc(std::vector<glm::vec2>& points, std::vector<glm::vec2>& normals, glm::vec2 centre, float radius, float from,
         float to, int steps) {
  for (int i = 0; i <= steps; ++i) {
    const float a = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
    const glm::vec2 n(std::cos(a), std::sin(a));
    glm::vec2 p = centre + n * radius;
    // In floats the cosine of a quarter turn is not quite 0 and may be slightly negative; the
    // clamp puts such a point exactly on the axis.
    p.x = std::max(p.x, 0.0f);
    // Where this arc starts at the end of the previous one, the shared point is kept once, with
    // the earlier normal, so no segment of zero length arises.
    if (i == 0 && !points.empty() && glm::length(points.back() - p) < 1e-6f) continue;
    points.push_back(p);
    normals.push_back(n);
  }
}

// Takes one normal per point: with three points, segment 0 runs from normal 0 to 1 and segment 1
// from 1 to 2. Neighbouring segments agree at their shared point, so the surface shows no crease.
MeshData RevolveSmooth(const std::vector<glm::vec2>& points, const std::vector<glm::vec2>& normals, int segments) {
  std::vector<glm::vec2> start(normals.begin(), normals.end() - 1), end(normals.begin() + 1, normals.end());
  return Revolve(points, start, end, segments);
}

}  // namespace

// Every vertex takes its face's own normal, so corners are not shared between faces: 24 vertices
// for 12 triangles.
MeshData Box(glm::vec3 size) {
  const glm::vec3 half = Checked(size) * 0.5f;
  Builder b;
  for (const FaceAxes& f : kFaces) {
    const glm::vec2 h(half[f.uAxis], half[f.vAxis]);
    Face(b, f.n, f.u, f.v, half[f.nAxis], {-h.x, h.x}, {-h.y, h.y}, h, [&](glm::vec3 q, glm::vec3& p, glm::vec3& n) {
      p = q;
      n = f.n;
    });
  }
  return b.Take();
}

MeshData RoundedBox(glm::vec3 size, float radius, int segments) {
  const glm::vec3 half = Checked(size) * 0.5f;
  if (!(std::isfinite(radius) && radius > 0.0f)) return Box(size);
  // The radius cannot exceed the smallest half size. At that limit `inner` is 0 along that axis,
  // and a cube becomes a sphere.
  const float r = std::min({radius, half.x, half.y, half.z});
  const glm::vec3 inner = half - glm::vec3(r);
  // Each face covers half of every rounded edge; the steps are spread evenly over its angle.
  const int steps = std::max(1, (Steps(segments, 2, "rounding segments") + 1) / 2);
  // Grid lines from -h to h, dense in the two rounded margins. The normal's tilt is atan(offset /
  // r), so tangent spacing gives equal angles: with 2 steps the offsets are 0, 0.414 r and r, for
  // 0, 22.5 and 45 degrees.
  auto coords = [&](float h, float in) {
    std::vector<float> out;
    for (int k = steps; k >= 0; --k)
      out.push_back(-in - r * std::tan(0.25f * kPi * static_cast<float>(k) / static_cast<float>(steps)));
    // With no flat middle the two margins meet at 0, and starting at 1 avoids a doubled grid line.
    for (int k = in > 1e-6f ? 0 : 1; k <= steps; ++k)
      out.push_back(in + r * std::tan(0.25f * kPi * static_cast<float>(k) / static_cast<float>(steps)));
    // Set exactly, so rounding in the tangent cannot open a gap to the neighbouring face.
    out.front() = -h;
    out.back() = h;
    return out;
  };
  Builder b;
  for (const FaceAxes& f : kFaces) {
    const glm::vec2 h(half[f.uAxis], half[f.vAxis]);
    Face(b, f.n, f.u, f.v, half[f.nAxis], coords(h.x, inner[f.uAxis]), coords(h.y, inner[f.vAxis]), h,
         [&](glm::vec3 q, glm::vec3& p, glm::vec3& n) {
           // `c` is the nearest point of the inner box, and the surface lies r away from it. Over
           // the flat middle q - c is straight along the face normal, so p equals q; q is on the
           // outer box, so the difference is not zero.
           const glm::vec3 c = glm::clamp(q, -inner, inner);
           n = glm::normalize(q - c);
           p = c + n * r;
         });
  }
  return b.Take();
}

MeshData Sphere(float radius, int segments, int rings) {
  const float r = Size(radius, "radius");
  std::vector<glm::vec2> points, normals;
  // A half circle from the bottom pole to the top one; `rings` counts the bands between them.
  Arc(points, normals, {0, 0}, r, -0.5f * kPi, 0.5f * kPi, Steps(rings, 2, "rings"));
  return RevolveSmooth(points, normals, Steps(segments, 3, "segments"));
}

MeshData Cylinder(float radius, float height, int segments) { return Frustum(radius, radius, height, segments); }

MeshData Frustum(float bottomRadius, float topRadius, float height, int segments) {
  const float h = Size(height, "height") * 0.5f;
  // Exactly 0 asks for a point and passes without a warning; a negative or non-finite radius is
  // treated as a mistake.
  const float r0 = bottomRadius == 0.0f ? 0.0f : Size(bottomRadius, "bottom radius");
  const float r1 = topRadius == 0.0f ? 0.0f : Size(topRadius, "top radius");
  // Two points would leave only a line. Cylinder comes back here with non-zero radii, so this
  // happens once.
  if (r0 == 0.0f && r1 == 0.0f) return Cylinder(0.01f, height, segments);
  const glm::vec2 n = SegmentNormal({r0, -h}, {r1, h});
  return Revolve({{r0, -h}, {r1, h}}, {n}, {n}, Steps(segments, 3, "segments"));
}

MeshData Cone(float radius, float height, int segments) { return Frustum(radius, 0.0f, height, segments); }

MeshData Capsule(float radius, float height, int segments, int rings) {
  const float r = Size(radius, "radius");
  // `height` includes the round ends and is raised to at least 2r; h is half of the straight wall.
  // Radius 0.5 and height 2 give h = 0.5 and ends at y = -1 and 1, while height 0.4 gives h = 0, a
  // sphere.
  const float h = std::max(Size(height, "height"), 2.0f * r) * 0.5f - r;
  const int steps = Steps(rings, 1, "rings");
  std::vector<glm::vec2> points, normals;
  Arc(points, normals, {0, -h}, r, -0.5f * kPi, 0.0f, steps);
  if (h > 0.0f) {
    points.push_back({r, h});
    normals.push_back({1, 0});
  }
  Arc(points, normals, {0, h}, r, 0.0f, 0.5f * kPi, steps);
  return RevolveSmooth(points, normals, Steps(segments, 3, "segments"));
}

MeshData Torus(float majorRadius, float minorRadius, int segments, int sides) {
  const float R = Size(majorRadius, "major radius");
  // A tube no thicker than the ring's radius can touch the axis but not cross it.
  const float r = std::min(Size(minorRadius, "minor radius"), R);
  const int ns = Steps(segments, 3, "segments"), nt = Steps(sides, 3, "sides");
  Builder b;
  std::vector<std::uint32_t> ids;
  for (int i = 0; i <= ns; ++i) {
    const float phi = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(ns);
    const glm::vec3 radial(std::cos(phi), 0.0f, -std::sin(phi));
    for (int k = 0; k <= nt; ++k) {
      const float theta = 2.0f * kPi * static_cast<float>(k) / static_cast<float>(nt);
      const glm::vec3 n = radial * std::cos(theta) + glm::vec3(0, std::sin(theta), 0);
      ids.push_back(
          b.Add(radial * R + n * r, n,
                {static_cast<float>(i) / static_cast<float>(ns), static_cast<float>(k) / static_cast<float>(nt)}));
    }
  }
  // Both directions repeat their first position at the end for the texture seam, so each step
  // round the ring adds nt + 1 vertices: 3 segments and 3 sides make 16 vertices for 9 quads.
  const int w = nt + 1;
  for (int i = 0; i < ns; ++i)
    for (int k = 0; k < nt; ++k)
      b.Quad(ids[i * w + k], ids[(i + 1) * w + k], ids[(i + 1) * w + k + 1], ids[i * w + k + 1]);
  return b.Take();
}

MeshData Plane(glm::vec2 size, int divisionsX, int divisionsZ) {
  const glm::vec2 half(Size(size.x, "size x") * 0.5f, Size(size.y, "size z") * 0.5f);
  // n divisions need n + 1 lines: a half size of 5 with 2 divisions gives -5, 0 and 5.
  auto coords = [](float h, int n) {
    std::vector<float> out;
    for (int i = 0; i <= n; ++i) out.push_back(-h + 2.0f * h * static_cast<float>(i) / static_cast<float>(n));
    return out;
  };
  Builder b;
  Face(b, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}, 0.0f, coords(half.x, Steps(divisionsX, 1, "divisions")),
       coords(half.y, Steps(divisionsZ, 1, "divisions")), half, [](glm::vec3 q, glm::vec3& p, glm::vec3& n) {
         p = q;
         n = {0, 1, 0};
       });
  return b.Take();
}

// Stands upright in the xy plane and faces +z, with a single normal for all four corners.
MeshData Quad(glm::vec2 size) {
  const glm::vec2 half(Size(size.x, "size x") * 0.5f, Size(size.y, "size y") * 0.5f);
  Builder b;
  Face(b, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 0.0f, {-half.x, half.x}, {-half.y, half.y}, half,
       [](glm::vec3 q, glm::vec3& p, glm::vec3& n) {
         p = q;
         n = {0, 0, 1};
       });
  return b.Take();
}

MeshData Lathe(const std::vector<glm::vec2>& profile, int segments, float creaseDegrees) {
  std::vector<glm::vec2> points;
  for (glm::vec2 p : profile) {
    // Bad points are skipped and repeated ones merged, so every segment that remains has a
    // direction to take a normal from.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    p.x = std::max(p.x, 0.0f);
    if (points.empty() || glm::length(p - points.back()) > 1e-6f) points.push_back(p);
  }
  if (points.size() < 2) {
    log::Warn("render", "lathe profile needs two distinct points, using a small cylinder");
    return Cylinder(0.01f, 0.01f, segments);
  }
  const std::size_t n = points.size() - 1;
  std::vector<glm::vec2> own(n), start(n), end(n);
  for (std::size_t k = 0; k < n; ++k) own[k] = SegmentNormal(points[k], points[k + 1]);
  // Two segments are smoothed when the angle between their normals is at most the crease angle. At
  // 30 degrees the limit is 0.866: a bend of 20 (0.940) is smoothed, one of 90 (0) stays sharp.
  const float creaseCos = std::cos(glm::radians(std::clamp(creaseDegrees, 0.0f, 180.0f)));
  for (std::size_t k = 0; k < n; ++k) {
    start[k] = end[k] = own[k];
    // The end of one segment and the start of the next come from the same sum, so a smoothed joint
    // has matching normals on both sides.
    if (k > 0 && glm::dot(own[k - 1], own[k]) >= creaseCos) start[k] = glm::normalize(own[k - 1] + own[k]);
    if (k + 1 < n && glm::dot(own[k], own[k + 1]) >= creaseCos) end[k] = glm::normalize(own[k] + own[k + 1]);
  }
  // A closed end on the axis faces straight along it, as a smooth surface does there.
  if (points.front().x == 0.0f) start.front() = {0, -1};
  if (points.back().x == 0.0f) end.back() = {0, 1};
  return Revolve(points, start, end, Steps(segments, 3, "segments"));
}

glm::mat4 Place(glm::vec3 position, glm::vec3 eulerDegrees, glm::vec3 scale) {
  const glm::vec3 r = glm::radians(eulerDegrees);
  // The rightmost rotation acts first: z, then x, then y.
  const glm::quat q = glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                      glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  glm::mat4 m = glm::mat4_cast(q);
  // Scaling the columns applies the scale before the rotation, along the part's own axes.
  m[0] *= scale.x;
  m[1] *= scale.y;
  m[2] *= scale.z;
  m[3] = glm::vec4(position, 1.0f);
  return m;
}

// `part` and `into` must be different meshes, since the vertex loop grows one while reading the
// other.
void Append(MeshData& into, const MeshData& part, const glm::mat4& transform, glm::vec4 color, int submesh) {
  if (submesh < 0) submesh = 0;
  const std::size_t base = into.vertices.size();
  const std::size_t added = part.vertices.size();
  const glm::mat3 linear(transform);
  // Keeps normals perpendicular under uneven scale: stretched by 2 along x, the normal (0.707,
  // 0.707, 0) becomes (0.447, 0.894, 0) after normalising.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
  // A mirroring transform, such as a scale of -1 on x, reverses the winding, so two corners are
  // swapped below to keep the faces outward.
  const bool mirrored = glm::determinant(linear) < 0.0f;

  for (const Vertex& v : part.vertices) {
    Vertex out = v;
    out.position = glm::vec3(transform * glm::vec4(v.position, 1.0f));
    const glm::vec3 n = normalMatrix * v.normal;
    out.normal = glm::dot(n, n) > 0.0f ? glm::normalize(n) : v.normal;
    out.color = v.color * color;
    into.vertices.push_back(out);
  }
  // A part with 2 submeshes added at submesh 1 fills 1 and 2, so `into` needs 3. A part without
  // any still makes the requested one exist.
  const std::size_t last = static_cast<std::size_t>(submesh) + std::max<std::size_t>(part.submeshes.size(), 1) - 1;
  if (into.submeshes.size() <= last) into.submeshes.resize(last + 1);
  for (std::size_t k = 0; k < part.submeshes.size(); ++k) {
    const auto& triangles = part.submeshes[k];
    auto& list = into.submeshes[static_cast<std::size_t>(submesh) + k];
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
      const auto a = static_cast<std::uint32_t>(base + triangles[i]);
      const auto b = static_cast<std::uint32_t>(base + triangles[i + 1]);
      const auto c = static_cast<std::uint32_t>(base + triangles[i + 2]);
      if (mirrored)
        list.insert(list.end(), {a, c, b});
      else
        list.insert(list.end(), {a, b, c});
    }
  }

  // Shapes of `into` first get zero deltas for the new vertices; part's shapes then fill theirs in.
  for (BlendShapeData& shape : into.blendShapes) {
    shape.positionDeltas.resize(base + added, glm::vec3(0.0f));
    // An empty list means the shape leaves normals alone, so it stays empty here.
    if (!shape.normalDeltas.empty()) shape.normalDeltas.resize(base + added, glm::vec3(0.0f));
  }
  for (const BlendShapeData& shape : part.blendShapes) {
    // Shapes are matched by name, so one shape can span several appended parts.
    auto it = std::find_if(into.blendShapes.begin(), into.blendShapes.end(),
                           [&](const BlendShapeData& s) { return s.name == shape.name; });
    if (it == into.blendShapes.end()) {
      into.blendShapes.push_back({shape.name, std::vector<glm::vec3>(base + added, glm::vec3(0.0f)), {}});
      // push_back may have moved the storage, so the iterator is taken afresh.
      it = into.blendShapes.end() - 1;
    }
    // Deltas are offsets, so they are rotated and scaled but not translated. A list shorter than
    // the vertices leaves zeros for the rest.
    for (std::size_t i = 0; i < added && i < shape.positionDeltas.size(); ++i)
      it->positionDeltas[base + i] = linear * shape.positionDeltas[i];
    if (!shape.normalDeltas.empty()) {
      it->normalDeltas.resize(base + added, glm::vec3(0.0f));
      for (std::size_t i = 0; i < added && i < shape.normalDeltas.size(); ++i)
        it->normalDeltas[base + i] = normalMatrix * shape.normalDeltas[i];
    }
  }
}

// Replaces the colours, while Tint multiplies the ones already there.
void Paint(MeshData& mesh, glm::vec4 color) {
  for (Vertex& v : mesh.vertices) v.color = color;
}

void Tint(MeshData& mesh, glm::vec4 color) {
  for (Vertex& v : mesh.vertices) v.color *= color;
}

// `colorOf` sees the vertex with its old colour, so it can build on it.
void PaintBy(MeshData& mesh, const std::function<glm::vec4(const Vertex&)>& colorOf) {
  for (Vertex& v : mesh.vertices) v.color = colorOf(v);
}

// Each delta leads to `point`: for a vertex at (1, 2, 0) and the point (0, 2, 0) it is (-1, 0, 0).
// There is one per vertex, in vertex order, so the shape matches only the mesh as it is now.
BlendShapeData CollapseShape(const MeshData& mesh, std::string name, glm::vec3 point) {
  BlendShapeData shape{std::move(name), {}, {}};
  shape.positionDeltas.reserve(mesh.vertices.size());
  for (const Vertex& v : mesh.vertices) shape.positionDeltas.push_back(point - v.position);
  return shape;
}

// These sizes are what the names stand for, so changing one resizes everything that uses that
// mesh.
void RegisterPrimitiveMeshes() {
  RegisterMesh("cube", Box(glm::vec3(1.0f)));
  RegisterMesh("sphere", Sphere(0.5f));
  RegisterMesh("cylinder", Cylinder(0.5f, 2.0f));
  RegisterMesh("capsule", Capsule(0.5f, 2.0f));
  RegisterMesh("cone", Cone(0.5f, 1.0f));
  RegisterMesh("plane", Plane({10.0f, 10.0f}));
  RegisterMesh("quad", Quad({1.0f, 1.0f}));
}

}  // namespace engine::primitives
