// Image shapes: cut rectangles and uvs for linear fills, the swept angle of radial fills, aspect fitting.
#include <gtest/gtest.h>

#include <cmath>

#include "coverage.h"
#include "engine/render/sprite_library.h"
#include "engine/render/ui/shapes.h"
#include "engine/ui/image.h"

namespace {

using engine::ui::FillMethod;
using engine::ui::Rect;
using engine::ui_draw::Shape;

constexpr float kPi = 3.14159265358979f;
// 100 x 50: not a square, so angles must be measured as if it were one.
const Rect kRect{{10, 20}, {110, 70}};

// The amount goes in through SetFillAmount, not a plain field like the others. The sprite name and
// preserveAspect keep their defaults, so the shape depends on the fill settings and the rectangle
// alone.
engine::ui::Image MakeImage(FillMethod method, int origin, float amount, bool clockwise = true) {
  engine::ui::Image image;
  image.fillMethod = method;
  image.fillOrigin = origin;
  image.fillClockwise = clockwise;
  image.SetFillAmount(amount);
  return image;
}

// The shape's bounds and the uvs at those bounds, for single-quad shapes.
struct QuadSeen {
  Rect at;
  Rect uv;
};
// Six indices are the two triangles of one quad. The bounds start at the first vertex and grow
// over the rest, so the result does not depend on vertex order or on whether corners are shared.
// Position and uv bounds are gathered separately: they tell which part of the sprite is used.
QuadSeen OnlyQuad(const Shape& shape) {
  EXPECT_EQ(shape.indices.size(), 6u);
  QuadSeen out{{shape.positions[0], shape.positions[0]}, {shape.uvs[0], shape.uvs[0]}};
  for (std::size_t i = 0; i < shape.positions.size(); ++i) {
    out.at.min = glm::min(out.at.min, shape.positions[i]);
    out.at.max = glm::max(out.at.max, shape.positions[i]);
    out.uv.min = glm::min(out.uv.min, shape.uvs[i]);
    out.uv.max = glm::max(out.uv.max, shape.uvs[i]);
  }
  return out;
}

void ExpectRect(const Rect& actual, const Rect& expected) {
  EXPECT_NEAR(actual.min.x, expected.min.x, 1e-4f);
  EXPECT_NEAR(actual.min.y, expected.min.y, 1e-4f);
  EXPECT_NEAR(actual.max.x, expected.max.x, 1e-4f);
  EXPECT_NEAR(actual.max.y, expected.max.y, 1e-4f);
}

TEST(ImageShape, LinearFillsCutTheRectangleAndItsUvs) {
  struct Case {
    FillMethod method;
    int origin;
    Rect at;
    Rect uv;
  };
  // With an amount of 0.3 the 100 x 50 rectangle keeps 30 units across or 15 up. Origin 0 keeps
  // the part at the minimum edge, origin 1 the part at the maximum: 110 - 30 = 80 and 70 - 15 =
  // 55. The uvs are cut by the same fraction, so the sprite is cropped and not squeezed.
  const Case cases[] = {
      {FillMethod::Horizontal, 0, {{10, 20}, {40, 70}}, {{0, 0}, {0.3f, 1}}},
      {FillMethod::Horizontal, 1, {{80, 20}, {110, 70}}, {{0.7f, 0}, {1, 1}}},
      {FillMethod::Vertical, 0, {{10, 20}, {110, 35}}, {{0, 0}, {1, 0.3f}}},
      {FillMethod::Vertical, 1, {{10, 55}, {110, 70}}, {{0, 0.7f}, {1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "method " << static_cast<int>(c.method) << " origin " << c.origin);
    Shape shape;
    engine::ui_draw::AddImageShape(MakeImage(c.method, c.origin, 0.3f), kRect, shape);
    const QuadSeen seen = OnlyQuad(shape);
    ExpectRect(seen.at, c.at);
    ExpectRect(seen.uv, c.uv);
  }
}

TEST(ImageShape, EmptyFillsDrawNothingAndFullOnesTheWholeSprite) {
  for (FillMethod method : {FillMethod::Horizontal, FillMethod::Vertical, FillMethod::Radial360}) {
    SCOPED_TRACE(static_cast<int>(method));
    Shape empty;
    engine::ui_draw::AddImageShape(MakeImage(method, 0, 0.0f), kRect, empty);
    EXPECT_TRUE(empty.indices.empty());
    Shape full;
    engine::ui_draw::AddImageShape(MakeImage(method, 1, 1.0f), kRect, full);
    // A full radial fill must also come out as one plain quad, since OnlyQuad accepts nothing but
    // six indices.
    const QuadSeen seen = OnlyQuad(full);
    ExpectRect(seen.at, kRect);
    ExpectRect(seen.uv, {{0, 0}, {1, 1}});
  }
}

TEST(ImageShape, RadialFillCoversTheSweptAngleFromItsOrigin) {
  struct Case {
    int origin;
    bool clockwise;
    float amount;
  };
  // The amounts fall below, at and above half a turn, in both directions. An eighth clockwise from
  // the top ends at 45 degrees, exactly on the corner.
  const Case cases[] = {
      {0, true, 0.25f}, {0, false, 0.25f}, {1, true, 0.6f},  {2, true, 0.125f},
      {3, false, 0.9f}, {2, false, 0.5f},  {1, false, 0.3f}, {3, true, 0.75f},
  };
  // Indexed by fillOrigin: bottom, right, top, left, in radians counter-clockwise from the +x
  // axis.
  const float startAngles[] = {-0.5f * kPi, 0.0f, 0.5f * kPi, kPi};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "origin " << c.origin << (c.clockwise ? " clockwise " : " counter ")
                                    << c.amount);
    Shape shape;
    engine::ui_draw::AddImageShape(MakeImage(FillMethod::Radial360, c.origin, c.amount, c.clockwise), kRect, shape);
    const float sweep = c.amount * 2.0f * kPi;
    int checked = 0;
    // Both loops step through 0.03, 0.08 ... 0.98, which gives a 20 x 20 grid of sample points.
    for (float fx = 0.03f; fx < 1.0f; fx += 0.05f) {
      for (float fy = 0.03f; fy < 1.0f; fy += 0.05f) {
        const glm::vec2 square(fx * 2.0f - 1.0f, fy * 2.0f - 1.0f);  // the point as if the rect were [-1, 1]^2
        // All angles meet at the centre, where a tiny offset changes the answer. This drops the
        // four samples around it.
        if (std::hypot(square.x, square.y) < 0.1f) continue;
        // How far the fill must turn from its origin to reach the point. For origin 0, clockwise,
        // a point straight left has angle pi: -(pi + pi/2) = -3pi/2, which wraps to pi/2, a
        // quarter turn.
        float along = (std::atan2(square.y, square.x) - startAngles[c.origin]) * (c.clockwise ? -1.0f : 1.0f);
        along = std::fmod(along, 2.0f * kPi);
        // fmod keeps the sign of its first argument, so negative angles still need a full turn
        // added.
        if (along < 0.0f) along += 2.0f * kPi;
        const float margin = 0.03f;  // stay clear of the fill's two edges
        // The starting edge is seen from both sides, just above 0 and just below a full turn, so
        // it needs two tests.
        if (std::abs(along - sweep) < margin || along < margin || along > 2.0f * kPi - margin) continue;
        const glm::vec2 p = kRect.min + kRect.Size() * glm::vec2(fx, fy);
        // Checked both ways: points within the sweep must be covered and points beyond it must not
        // be.
        EXPECT_EQ(Covers(shape, p), along < sweep) << "at " << p.x << ", " << p.y;
        ++checked;
      }
    }
    // Guards against a loop that skips nearly everything and passes without testing. Of the 400
    // samples only those at the centre and near the two edges may drop out.
    EXPECT_GT(checked, 300);
  }
}

TEST(ImageShape, RadialUvsFollowThePositions) {
  Shape shape;
  engine::ui_draw::AddImageShape(MakeImage(FillMethod::Radial360, 0, 0.4f), kRect, shape);
  // With no vertices the loop below would pass without checking anything.
  ASSERT_FALSE(shape.positions.empty());
  for (std::size_t i = 0; i < shape.positions.size(); ++i) {
    // Uvs are linear in position over the whole rectangle, for inner vertices too: the centre (60,
    // 45) must map to (0.5, 0.5).
    const glm::vec2 expected = (shape.positions[i] - kRect.min) / kRect.Size();
    EXPECT_NEAR(shape.uvs[i].x, expected.x, 1e-5f);
    EXPECT_NEAR(shape.uvs[i].y, expected.y, 1e-5f);
  }
}

TEST(ImageShape, PreserveAspectFitsTheSpriteThenFills) {
  engine::RegisterSprite("ui-draw-test-wide", engine::Bitmap(40, 10));  // 4:1 in a 2:1 rectangle
  engine::ui::Image image = MakeImage(FillMethod::Horizontal, 0, 0.5f);
  image.sprite = "ui-draw-test-wide";
  image.preserveAspect = true;
  Shape shape;
  engine::ui_draw::AddImageShape(image, kRect, shape);
  // The order matters. Fitting first gives 100 x 25 with 12.5 free above and below, so y runs from
  // 32.5 to 57.5, and the fill then halves the width. Cutting first would fit the sprite into 50 x
  // 50 and leave only 50 x 12.5.
  const QuadSeen seen = OnlyQuad(shape);
  ExpectRect(seen.at, {{10, 32.5f}, {60, 57.5f}});  // 100 x 25, centred; the left half of it
  ExpectRect(seen.uv, {{0, 0}, {0.5f, 1}});

  image.sprite = "ui-draw-test-unknown";  // no sprite to take the aspect of: the whole rectangle
  Shape unknown;
  engine::ui_draw::AddImageShape(image, kRect, unknown);
  // The half fill still applies, so the right edge is at 60 while the height stays whole.
  ExpectRect(OnlyQuad(unknown).at, {{10, 20}, {60, 70}});
}

}  // namespace
