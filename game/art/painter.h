// A small painter for interface sprites: shapes given by signed distance
// functions, filled with anti-aliased edges (coverage from the distance, as
// good as heavy supersampling for these shapes) and laid over the picture.
//
// Coordinates are pixels with (0, 0) at the bottom-left corner of the bitmap,
// y up, like the Bitmap's rows; a pixel's centre is at (x + 0.5, y + 0.5).
// A distance is negative inside a shape. Colours are straight rgba in 0..1.
#pragma once

#include <functional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/sprite_library.h"

namespace game::art {

using Shape = std::function<float(glm::vec2)>;  // signed distance in pixels
using Fill = std::function<glm::vec4(glm::vec2)>;

Shape RoundedRect(glm::vec2 centre, glm::vec2 size, float radius);
Shape Circle(glm::vec2 centre, float radius);
// The band of `width` centred on the shape's edge.
Shape Stroke(Shape shape, float width);
// A segment with round ends, `width` across.
Shape Segment(glm::vec2 a, glm::vec2 b, float width);
// A star with `points` tips, the first one straight up.
Shape Star(glm::vec2 centre, float outer, float inner, int points);
// A closed convex or concave polygon, counter-clockwise or not.
Shape Polygon(std::vector<glm::vec2> corners);
Shape Union(Shape a, Shape b);
Shape Subtract(Shape a, Shape b);  // a without b
// The shape pushed out (positive) or pulled in (negative) by `amount` pixels.
Shape Grow(Shape shape, float amount);

Fill Solid(glm::vec4 color);
// `bottom` at y0 to `top` at y1, clamped outside.
Fill VerticalGradient(glm::vec4 bottom, glm::vec4 top, float y0, float y1);
// `inner` at the centre to `outer` at `radius` and beyond.
Fill RadialGradient(glm::vec2 centre, float radius, glm::vec4 inner, glm::vec4 outer);

// Lays `fill` over the bitmap wherever `shape` covers it (with a soft edge `softness` pixels wide, 1 for a
// crisp anti-aliased edge, more for a blur such as a drop shadow).
void Paint(engine::Bitmap& target, const Shape& shape, const Fill& fill, float softness = 1.0f);

}  // namespace game::art
