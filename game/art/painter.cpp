/*
 * Draws 2D shapes into a bitmap from signed distances. Shapes and fills are closures that answer
 * for one point; functions such as Union and Stroke wrap other shapes and work on their distances,
 * and nothing is drawn until Paint samples the result. Paint turns distance into coverage and
 * blends the fill over what the bitmap holds, so calls layer in the order they are made.
 */
#include "game/art/painter.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace game::art {

Shape RoundedRect(glm::vec2 centre, glm::vec2 size, float radius) {
  const glm::vec2 half = size * 0.5f;
  const float r = std::clamp(radius, 0.0f, std::min(half.x, half.y));
  return [=](glm::vec2 p) {
    // Folds the point into one quadrant and measures from the corner circle's centre. For a 20 x
    // 10 rectangle with radius 2, a point 12 right of the centre gives q = (4, -3) and a distance
    // of 4 - 2 = 2. The min term takes over where both parts are negative, deep inside.
    const glm::vec2 q = glm::abs(p - centre) - half + glm::vec2(r);
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
  };
}

Shape Circle(glm::vec2 centre, float radius) {
  return [=](glm::vec2 p) { return glm::length(p - centre) - radius; };
}

Shape Stroke(Shape shape, float width) {
  return [=](glm::vec2 p) { return std::fabs(shape(p)) - 0.5f * width; };
}

Shape Segment(glm::vec2 a, glm::vec2 b, float width) {
  return [=](glm::vec2 p) {
    const glm::vec2 ab = b - a;
    const float t = glm::dot(ab, ab) > 0.0f ? std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t)) - 0.5f * width;
  };
}

Shape Polygon(std::vector<glm::vec2> v) {
  return [v = std::move(v)](glm::vec2 p) {
    // Too few corners to enclose anything: the huge distance makes Paint skip every block.
    if (v.size() < 3) return 1e9f;
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
      const glm::vec2 e = v[j] - v[i], w = p - v[i];
      const glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
      d = std::min(d, glm::dot(b, b));
      // Each edge that crosses the point's height on one side of it flips the sign, so an odd
      // number of crossings means inside, whichever way the corners run.
      const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
      if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
  };
}

Shape Star(glm::vec2 centre, float outer, float inner, int points) {
  std::vector<glm::vec2> corners;
  const int n = std::max(points, 2) * 2;
  for (int i = 0; i < n; ++i) {
    // 5 tips give 10 corners 36 degrees apart, outer and inner in turn.
    const float a = 1.5707963f + 3.14159265f * static_cast<float>(i) / static_cast<float>(n / 2);
    const float r = i % 2 ? inner : outer;
    corners.push_back(centre + r * glm::vec2(std::cos(a), std::sin(a)));
  }
  return Polygon(std::move(corners));
}

Shape Union(Shape a, Shape b) {
  return [=](glm::vec2 p) { return std::min(a(p), b(p)); };
}

Shape Subtract(Shape a, Shape b) {
  return [=](glm::vec2 p) { return std::max(a(p), -b(p)); };
}

Shape Grow(Shape shape, float amount) {
  return [=](glm::vec2 p) { return shape(p) - amount; };
}

Fill Solid(glm::vec4 color) {
  return [=](glm::vec2) { return color; };
}

Fill VerticalGradient(glm::vec4 bottom, glm::vec4 top, float y0, float y1) {
  return [=](glm::vec2 p) {
    const float t = y1 != y0 ? std::clamp((p.y - y0) / (y1 - y0), 0.0f, 1.0f) : 0.0f;
    return bottom + (top - bottom) * t;
  };
}

Fill RadialGradient(glm::vec2 centre, float radius, glm::vec4 inner, glm::vec4 outer) {
  return [=](glm::vec2 p) {
    const float t = radius > 0.0f ? std::clamp(glm::length(p - centre) / radius, 0.0f, 1.0f) : 1.0f;
    return inner + (outer - inner) * t;
  };
}

void Paint(engine::Bitmap& target, const Shape& shape, const Fill& fill, float softness) {
  const float soft = std::max(softness, 0.01f);
  auto blend = [&](int x, int y, float coverage) {
    const glm::vec2 p(x + 0.5f, y + 0.5f);
    const glm::vec4 c = fill(p);
    const float a = std::clamp(c.a, 0.0f, 1.0f) * coverage;
    std::uint8_t* px = target.At(x, y);
    const float below = px[3] / 255.0f;
    // The colour is divided by this combined alpha, so white at half coverage over an empty pixel
    // stays 255 with alpha 128 instead of going grey.
    const float out = a + below * (1.0f - a);
    for (int i = 0; i < 3; ++i) {
      const float mixed = out > 0.0f ? (c[i] * a + px[i] / 255.0f * below * (1.0f - a)) / out : 0.0f;
      px[i] = static_cast<std::uint8_t>(std::clamp(mixed, 0.0f, 1.0f) * 255.0f + 0.5f);
    }
    px[3] = static_cast<std::uint8_t>(std::clamp(out, 0.0f, 1.0f) * 255.0f + 0.5f);
  };
  // Distances change no faster than the distance walked, so one sample at a block's middle tells
  // whether the whole block lies clear of the shape's edge: wholly outside, or wholly inside.
  constexpr int kBlock = 8;
  // Half the block's diagonal, half the soft edge and half a pixel to spare: about 6.66 for a
  // softness of 1. A shape whose distance changed faster than the way walked would lose parts of
  // its edge here.
  const float reach = 0.5f * kBlock * 1.4143f + 0.5f * soft + 0.5f;
  for (int by = 0; by < target.height; by += kBlock)
    for (int bx = 0; bx < target.width; bx += kBlock) {
      const int ex = std::min(bx + kBlock, target.width), ey = std::min(by + kBlock, target.height);
      const float middle = shape({0.5f * (bx + ex), 0.5f * (by + ey)});
      if (middle > reach) continue;
      const bool inside = middle < -reach;
      for (int y = by; y < ey; ++y)
        for (int x = bx; x < ex; ++x) {
          // Coverage is one half on the edge itself and reaches 0 or 1 half a softness to either
          // side.
          const float coverage = inside ? 1.0f : std::clamp(0.5f - shape({x + 0.5f, y + 0.5f}) / soft, 0.0f, 1.0f);
          if (coverage > 0.0f) blend(x, y, coverage);
        }
    }
}

}  // namespace game::art
