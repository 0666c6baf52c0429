/*
 * Draws a mesh into a small bitmap on the CPU, with an orthographic view fitted to the mesh, and
 * derives outlined and single-colour versions of a picture. Rasterize projects the vertices,
 * records the nearest triangle for each sample, then shades the samples and averages them into
 * pixels. Outline measures how far each pixel lies from the opaque shape and lays a border under
 * the picture, while Silhouette keeps only the alpha. Pictures carry straight alpha throughout,
 * and no state is kept between calls.
 */
#include "engine/render/icon_raster.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/render/material.h"

namespace engine::icon {
namespace {

// Adding 0.5 before the cast rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128. Clamping
// first keeps the result within a byte.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

constexpr std::uint32_t kNone = 0xffffffffu;

// What a sample saw: the nearest triangle and where on it. Shaded once, after every triangle is in.
struct Sample {
  float depth = std::numeric_limits<float>::infinity();
  std::uint32_t triangle = kNone;
  // Weights of corners a and b; the weight of c is what is left of 1.
  float wa = 0.0f, wb = 0.0f;
};

struct Triangle {
  std::uint32_t a, b, c;
  std::size_t submesh;
};

struct Projected {
  glm::vec2 screen;
  float depth;
};

// "Far" for the distance transform: beyond any squared distance in a picture, and exact in a double.
constexpr double kFar = 1e12;

// Squared distance along one line to the nearest sample with f = 0, through the lower envelope of the
// parabolas (q - p)^2 + f(p) (Felzenszwalb and Huttenlocher).
void DistanceLine(const std::vector<double>& f, std::vector<double>& d, std::vector<int>& v, std::vector<double>& z) {
  // v[0..k] holds the positions whose parabolas form the envelope, and parabola v[k] is lowest
  // from z[k] to z[k + 1]. Needs at least one sample, n entries in `v` and `d`, and n + 1 in `z`.
  const int n = static_cast<int>(f.size());
  const double inf = std::numeric_limits<double>::infinity();
  int k = 0;
  v[0] = 0;
  z[0] = -inf;
  z[1] = inf;
  // Where the parabolas of q and p cross, with q > p. For f = 0 at both 0 and 4 this is 16 / 8 =
  // 2, halfway between them.
  auto meet = [&](int q, int p) { return ((f[q] + double(q) * q) - (f[p] + double(p) * p)) / (2.0 * (q - p)); };
  for (int q = 1; q < n; ++q) {
    double s = meet(q, v[k]);
    // A crossing at or before the start of the last parabola's range means that parabola is
    // hidden, so it is dropped. z[0] is minus infinity and `s` is finite, so the first entry is
    // never popped.
    while (s <= z[k]) {
      --k;
      s = meet(q, v[k]);
    }
    ++k;
    v[k] = q;
    z[k] = s;
    z[k + 1] = inf;
  }
  // The queries run left to right, so k only moves forward and the whole pass stays linear. With f
  // = {0, far, far} the results are 0, 1 and 4.
  k = 0;
  for (int q = 0; q < n; ++q) {
    while (z[k + 1] < q) ++k;
    d[q] = double(q - v[k]) * (q - v[k]) + f[v[k]];
  }
}

// Distance in pixels from every pixel centre to the nearest pixel where `inside` holds (huge when none).
std::vector<float> DistanceField(const std::vector<bool>& inside, int w, int h) {
  std::vector<double> grid(static_cast<std::size_t>(w) * h);
  // A finite "far" is needed because subtracting two infinities in DistanceLine would give NaN.
  for (std::size_t i = 0; i < grid.size(); ++i) grid[i] = inside[i] ? 0.0 : kFar;
  // The scratch buffers serve both passes, so they are sized for the longer side.
  const int n = std::max(w, h);
  std::vector<double> f, d, z(n + 1);
  std::vector<int> v(n);
  f.resize(h), d.resize(h);
  // Squared distance splits by axis, so columns go first and rows then work on their results. A
  // shape pixel 4 rows and 3 columns away gives 16 after this pass, 16 + 9 = 25 after the next,
  // and a distance of 5.
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) f[y] = grid[static_cast<std::size_t>(y) * w + x];
    DistanceLine(f, d, v, z);
    for (int y = 0; y < h; ++y) grid[static_cast<std::size_t>(y) * w + x] = d[y];
  }
  f.resize(w), d.resize(w);
  std::vector<float> out(grid.size());
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) f[x] = grid[static_cast<std::size_t>(y) * w + x];
    DistanceLine(f, d, v, z);
    for (int x = 0; x < w; ++x) out[static_cast<std::size_t>(y) * w + x] = static_cast<float>(std::sqrt(d[x]));
  }
  return out;
}

}  // namespace

Bitmap Rasterize(const MeshData& mesh, const std::vector<glm::vec4>& submeshColors, int width, int height,
                 const View& view) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  Bitmap out(width, height);
  // A supersample of 4 takes 16 samples per pixel, so alpha comes in sixteenths.
  const int ss = std::clamp(view.supersample, 1, 8);
  const int W = width * ss, H = height * ss;

  const glm::vec3 forward = glm::length(view.forward) > 0.0f ? glm::normalize(view.forward) : glm::vec3(0, 0, -1);
  // The world is left-handed, as the game's cameras show it: looking along +Z, +X is to the right.
  glm::vec3 right = glm::cross(view.up, forward);
  // An up vector along the view direction gives no right vector, so world Z stands in. Looking
  // down (0, -1, 0) with up (0, 1, 0), right becomes +X and the top of the picture +Z.
  if (glm::length(right) < 1e-6f) right = glm::cross(glm::vec3(0, 0, 1), forward);
  right = glm::normalize(right);
  const glm::vec3 up = glm::cross(forward, right);
  const glm::vec3 light = glm::length(view.light) > 0.0f ? glm::normalize(view.light) : glm::vec3(0, -1, 0);

  // The projected box of every vertex a triangle uses decides the scale.
  glm::vec2 lo(std::numeric_limits<float>::infinity()), hi(-std::numeric_limits<float>::infinity());
  for (const auto& list : mesh.submeshes)
    for (std::uint32_t i : list) {
      if (i >= mesh.vertices.size()) continue;
      const glm::vec3 p = mesh.vertices[i].position;
      const glm::vec2 s(glm::dot(p, right), glm::dot(p, up));
      lo = glm::min(lo, s);
      hi = glm::max(hi, s);
    }
  // With no usable index the box is still inside out, and the bitmap is returned as constructed.
  if (!(lo.x <= hi.x)) return out;
  const float margin = std::clamp(view.margin, 0.0f, 0.45f);
  // Keeps the division below finite for a mesh that is flat along one axis.
  const glm::vec2 span = glm::max(hi - lo, glm::vec2(1e-6f));
  // The smaller ratio fits both axes without stretching. For W = 256, a margin of 0.1 and a span
  // of 2, the horizontal ratio is 204.8 / 2 = 102.4 samples per unit.
  const float scale = std::min(W * (1.0f - 2.0f * margin) / span.x, H * (1.0f - 2.0f * margin) / span.y);
  const glm::vec2 centre = (lo + hi) * 0.5f;
  const glm::vec2 screenCentre(W * 0.5f, H * 0.5f);

  std::vector<Projected> projected(mesh.vertices.size());
  for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
    const glm::vec3 p = mesh.vertices[i].position;
    projected[i] = {screenCentre + (glm::vec2(glm::dot(p, right), glm::dot(p, up)) - centre) * scale,
                    glm::dot(p, forward)};
  }

  std::vector<Sample> samples(static_cast<std::size_t>(W) * H);
  std::vector<Triangle> triangles;
  for (std::size_t s = 0; s < mesh.submeshes.size(); ++s) {
    const auto& list = mesh.submeshes[s];
    for (std::size_t t = 0; t + 2 < list.size(); t += 3) {
      const std::uint32_t ia = list[t], ib = list[t + 1], ic = list[t + 2];
      if (ia >= mesh.vertices.size() || ib >= mesh.vertices.size() || ic >= mesh.vertices.size()) continue;
      const glm::vec2 a = projected[ia].screen, b = projected[ib].screen, c = projected[ic].screen;
      // Twice the signed area, with y growing upwards. For a (0,0), b (0,1), c (1,0) it is -1:
      // clockwise, so it is kept. Rejecting zero also keeps the divisions by area below defined.
      const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
      // Mirrored into the left-handed picture, a face turned towards the viewer runs clockwise.
      if (area >= 0.0f) continue;  // seen from behind (or edge on)
      // The id is the index in `triangles`, which holds only the faces kept, so shading can find
      // the corners and submesh again.
      const auto id = static_cast<std::uint32_t>(triangles.size());
      triangles.push_back({ia, ib, ic, s});
      const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
      const int x1 = std::min(W - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
      const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
      const int y1 = std::min(H - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
      const float da = projected[ia].depth, db = projected[ib].depth, dc = projected[ic].depth;
      // Edge functions, each linear in the sample's position.
      const glm::vec3 ea((b.y - c.y) / area, (c.x - b.x) / area, (b.x * c.y - b.y * c.x) / area);
      const glm::vec3 eb((c.y - a.y) / area, (a.x - c.x) / area, (c.x * a.y - c.y * a.x) / area);
      const glm::vec3 ec(-ea.x - eb.x, -ea.y - eb.y, 1.0f - ea.z - eb.z);
      for (int y = y0; y <= y1; ++y) {
        const float py = y + 0.5f;
        // Where along the row all three edge functions are positive, give or take a sample.
        float lo = static_cast<float>(x0), hi = static_cast<float>(x1);
        // Solving for x and allowing one extra sample gives the offsets -1.5 and +0.5, since
        // samples sit at x + 0.5. This only narrows the row; the weight test inside the loop
        // decides. An edge parallel to the row either leaves the range alone or empties it.
        for (const glm::vec3& e : {ea, eb, ec}) {
          const float atZero = e.y * py + e.z;
          if (e.x > 0.0f)
            lo = std::max(lo, -atZero / e.x - 1.5f);
          else if (e.x < 0.0f)
            hi = std::min(hi, -atZero / e.x + 0.5f);
          else if (atZero < 0.0f)
            hi = lo - 1.0f;
        }
        const int from = std::max(x0, static_cast<int>(std::floor(lo)));
        const int to = std::min(x1, static_cast<int>(std::ceil(hi)));
        for (int x = from; x <= to; ++x) {
          const float px = x + 0.5f;
          const float wa = ea.x * px + ea.y * py + ea.z;
          const float wb = eb.x * px + eb.y * py + eb.z;
          // Derived the same way as in `shade`, so the stored pair reproduces the weights tested
          // here.
          const float wc = 1.0f - wa - wb;
          if (wa < 0.0f || wb < 0.0f || wc < 0.0f) continue;
          // Weights can blend depth directly because the projection has no perspective. A smaller
          // depth is nearer, and on a tie the earlier triangle stays.
          const float depth = wa * da + wb * db + wc * dc;
          Sample& sample = samples[static_cast<std::size_t>(y) * W + x];
          if (depth >= sample.depth) continue;
          sample = {depth, id, wa, wb};
        }
      }
    }
  }

  auto shade = [&](const Sample& sample) {
    const Triangle& t = triangles[sample.triangle];
    const Vertex &va = mesh.vertices[t.a], &vb = mesh.vertices[t.b], &vc = mesh.vertices[t.c];
    const float wa = sample.wa, wb = sample.wb, wc = 1.0f - wa - wb;
    glm::vec3 n = wa * va.normal + wb * vb.normal + wc * vc.normal;
    // Normals that cancel out or are missing cannot be normalised, so the surface is taken to face
    // the viewer.
    n = glm::dot(n, n) > 0.0f ? glm::normalize(n) : -forward;
    const glm::vec4 tint = t.submesh < submeshColors.size() ? submeshColors[t.submesh] : glm::vec4(1.0f);
    // Only the colour part is used below; the picture's alpha comes from coverage, not from the
    // material.
    const glm::vec4 albedo = (wa * va.color + wb * vb.color + wc * vc.color) * tint;
    const float lambert = std::max(0.0f, glm::dot(n, -light));
    // Ambient is the floor and direct light fills the rest: 0.4 ambient with a lambert of 0.5
    // gives 0.4 + 0.6 * 0.5 = 0.7.
    const float lit = view.ambient + (1.0f - view.ambient) * lambert;
    float spot = std::max(0.0f, glm::dot(glm::reflect(light, n), -forward));
    const float spot8 = spot * spot * spot * spot * spot * spot * spot * spot;
    spot = spot8 * spot8 * spot8;  // a tight highlight: the 24th power
    return glm::clamp(glm::vec3(albedo) * lit + glm::vec3(view.highlight * spot), glm::vec3(0.0f), glm::vec3(1.0f));
  };

  const float perPixel = 1.0f / static_cast<float>(ss * ss);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      glm::vec3 sum(0.0f);
      int covered = 0;
      for (int sy = 0; sy < ss; ++sy)
        for (int sx = 0; sx < ss; ++sx) {
          const Sample& s = samples[static_cast<std::size_t>(y * ss + sy) * W + (x * ss + sx)];
          if (s.triangle == kNone) continue;
          sum += shade(s);
          ++covered;
        }
      std::uint8_t* px = out.At(x, y);
      if (covered == 0) continue;
      // Dividing by the covered samples alone keeps background out of the edge colour. With 4 of
      // 16 samples pure red, the pixel is red 255 with alpha 64.
      const glm::vec3 rgb = sum / static_cast<float>(covered);
      px[0] = Byte(rgb.r);
      px[1] = Byte(rgb.g);
      px[2] = Byte(rgb.b);
      px[3] = Byte(static_cast<float>(covered) * perPixel);
    }
  return out;
}

Bitmap Outline(const Bitmap& picture, float thickness, glm::vec4 color) {
  Bitmap out = picture;
  const int w = picture.width, h = picture.height;
  // Written as a negation so that a NaN thickness also returns the plain copy.
  if (w <= 0 || h <= 0 || !(thickness > 0.0f)) return out;
  // Pixels at least about half opaque count as the shape, and their distance is 0. The border
  // stays within the picture's own size, so the drawing needs enough margin around it.
  std::vector<bool> inside(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) inside[static_cast<std::size_t>(y) * w + x] = picture.At(x, y)[3] >= 128;
  const std::vector<float> distance = DistanceField(inside, w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint8_t* src = picture.At(x, y);
      const float own = src[3] / 255.0f;
      // The border's own edge fades over one pixel; under the picture's soft edge it is solid.
      const float border =
          std::max(std::clamp(thickness + 0.5f - distance[static_cast<std::size_t>(y) * w + x], 0.0f, 1.0f),
                   std::min(1.0f, own * 2.0f)) *
          color.a;
      // The picture is composited over the border, and the colour is divided by the combined alpha
      // to stay straight. With no picture and a border of 0.5, alpha is 0.5 and the colour is the
      // full border colour.
      const float a = own + border * (1.0f - own);
      std::uint8_t* dst = out.At(x, y);
      // Leaves the copied pixel alone where both layers are empty, which also avoids dividing by
      // zero.
      if (a <= 0.0f) continue;
      for (int c = 0; c < 3; ++c) dst[c] = Byte((src[c] / 255.0f * own + color[c] * border * (1.0f - own)) / a);
      dst[3] = Byte(a);
    }
  return out;
}

Bitmap Silhouette(const Bitmap& picture, glm::vec4 color) {
  Bitmap out(picture.width, picture.height);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      std::uint8_t* dst = out.At(x, y);
      const std::uint8_t alpha = picture.At(x, y)[3];
      // The colour is written even where alpha is 0, so linear filtering at the edge does not
      // blend in another colour.
      dst[0] = Byte(color.r);
      dst[1] = Byte(color.g);
      dst[2] = Byte(color.b);
      dst[3] = Byte(alpha / 255.0f * color.a);
    }
  return out;
}

// Returns one colour per name in the same order, as Rasterize matches colours to submeshes by
// index. An unknown material gives white, which leaves the vertex colours unchanged.
std::vector<glm::vec4> MaterialColors(const std::vector<std::string>& materialNames) {
  std::vector<glm::vec4> colors;
  for (const std::string& name : materialNames) {
    const Material* m = FindMaterial(name);
    colors.push_back(m ? m->color : glm::vec4(1.0f));
  }
  return colors;
}

}  // namespace engine::icon
