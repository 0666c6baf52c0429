/*
 * Builds the triangles for an image and appends them to a Shape, so several pictures can share one
 * set of buffers. AddImageShape settles the area first and then picks the fill: a radial one
 * becomes a fan in AddRadialFill, the others a single cut quad. Positions and uvs are made from
 * the same fractions, so the picture is cut by a fill and not squeezed.
 */
#include "engine/render/ui/shapes.h"

#include <algorithm>
#include <cmath>

#include "engine/render/sprite_library.h"

namespace engine::ui_draw {
namespace {

constexpr float kPi = 3.14159265358979f;

// The point where a ray from the centre of the square [-1, 1]^2 at `radians` leaves it.
glm::vec2 SquareEdge(float radians) {
  // Dividing by the longer component puts the point on the edge: 45 degrees gives the corner (1,
  // 1), 0 degrees gives (1, 0). Sine and cosine are never both zero, so the divisor is not either.
  const glm::vec2 d(std::cos(radians), std::sin(radians));
  return d / std::max(std::abs(d.x), std::abs(d.y));
}

glm::vec2 Lerp(const ui::Rect& r, glm::vec2 fraction) { return r.min + r.Size() * fraction; }

}  // namespace

void Shape::AddQuad(const ui::Rect& at, const ui::Rect& uv) {
  // The negated test turns away NaN corners as well as empty or inverted rectangles.
  if (!(at.max.x > at.min.x && at.max.y > at.min.y)) return;
  const auto first = static_cast<std::uint32_t>(positions.size());
  positions.insert(positions.end(), {at.min, {at.max.x, at.min.y}, at.max, {at.min.x, at.max.y}});
  uvs.insert(uvs.end(), {uv.min, {uv.max.x, uv.min.y}, uv.max, {uv.min.x, uv.max.y}});
  indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
}

void AddRadialFill(const ui::Rect& rect, const ui::Rect& uv, float amount, int fillOrigin, bool clockwise, Shape& out) {
  if (!(amount > 0.0f)) return;
  if (amount >= 1.0f) return out.AddQuad(rect, uv);
  // Down, right, up, left.
  static constexpr float kOriginAngles[] = {-0.5f * kPi, 0.0f, 0.5f * kPi, kPi};
  const float start = kOriginAngles[std::clamp(fillOrigin, 0, 3)];
  const float sweep = amount * 2.0f * kPi;
  const float sign = clockwise ? -1.0f : 1.0f;
  // Along the sweep: its start, the square's corners it passes, its end.
  std::vector<float> steps{0.0f};
  // The corners must be rim points, or the fan would cut straight across them. A clockwise quarter
  // from the bottom starts at -90 degrees and passes the corner at 225 after 45, so the steps are
  // 0, 45 and 90: bottom middle, bottom-left corner, left middle. The strict comparisons keep a
  // corner at the start or end from being added twice.
  for (int k = 0; k < 4; ++k) {
    const float corner = 0.25f * kPi + 0.5f * kPi * static_cast<float>(k);
    float t = std::fmod((corner - start) * sign, 2.0f * kPi);
    if (t < 0.0f) t += 2.0f * kPi;
    if (t > 0.0f && t < sweep) steps.push_back(t);
  }
  std::sort(steps.begin(), steps.end());
  steps.push_back(sweep);

  auto add = [&](glm::vec2 square) {
    const glm::vec2 fraction = square * 0.5f + 0.5f;
    out.positions.push_back(Lerp(rect, fraction));
    out.uvs.push_back(Lerp(uv, fraction));
  };
  const auto centre = static_cast<std::uint32_t>(out.positions.size());
  add({0.0f, 0.0f});
  for (float t : steps) add(SquareEdge(start + sign * t));
  // The rim points follow the centre, so n steps give n - 1 triangles. Their winding depends on
  // `clockwise`.
  for (std::uint32_t i = 1; i < steps.size(); ++i)
    out.indices.insert(out.indices.end(), {centre, centre + i, centre + i + 1});
}

void AddImageShape(const ui::Image& image, const ui::Rect& rect, Shape& out) {
  ui::Rect area = rect;
  if (image.preserveAspect)
    if (const Bitmap* sprite = FindSprite(image.sprite); sprite && sprite->height > 0)
      area = ui::FitToAspect(rect, static_cast<float>(sprite->width) / static_cast<float>(sprite->height));
  const ui::Rect fullUv{{0.0f, 0.0f}, {1.0f, 1.0f}};
  if (image.fillMethod == ui::FillMethod::Radial360)
    return AddRadialFill(area, fullUv, image.FillAmount(), image.fillOrigin, image.fillClockwise, out);
  const ui::Rect part = ui::FilledPart(image, area);
  const glm::vec2 size = area.Size();
  // Keeps the division below from meeting a zero size. A part covering the left 30 of 100 units
  // gets u from 0 to 0.3.
  if (!(size.x > 0.0f && size.y > 0.0f)) return;
  out.AddQuad(part, {(part.min - area.min) / size, (part.max - area.min) / size});
}

}  // namespace engine::ui_draw
