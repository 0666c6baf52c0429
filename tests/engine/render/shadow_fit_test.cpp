/*
 * Checks the light-space box a shadow map is drawn through: it must hold the whole view, stretch
 * towards the light for casters, and move by whole texels only. Eight view corners, a light
 * direction and a caster list go into FitShadowBox, and world points are then projected through
 * the returned matrix to see where they land. The last test passes that matrix on to
 * ShadowCanReach with a frustum of the same extent.
 */
#include "engine/render/shadow_pass.h"

#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace {

// A box of camera-view corners around `centre`.
void Corners(glm::vec3 centre, glm::vec3 (&out)[8]) {
  int i = 0;
  for (float z : {-4.0f, 6.0f})
    for (float y : {-1.0f, 3.0f})
      for (float x : {-5.0f, 5.0f}) out[i++] = centre + glm::vec3(x, y, z);
}

// There is no divide by w, so this gives a clip position only for matrices that keep w at 1, as a
// parallel projection does.
glm::vec3 Clip(const glm::mat4& m, glm::vec3 p) { return glm::vec3(m * glm::vec4(p, 1.0f)); }

const glm::vec3 kDown = glm::normalize(glm::vec3(0.3f, -1.0f, 0.2f));

TEST(ShadowFitTest, TheViewFitsInsideTheLightsBox) {
  glm::vec3 corners[8];
  Corners({2.0f, 0.0f, 3.0f}, corners);
  const glm::mat4 box = engine::FitShadowBox(corners, kDown, {}, 1024);
  for (const glm::vec3& c : corners) {
    const glm::vec3 p = Clip(box, c);
    EXPECT_LE(std::abs(p.x), 1.0001f);
    EXPECT_LE(std::abs(p.y), 1.0001f);
    EXPECT_LE(std::abs(p.z), 1.0001f);
  }
}

TEST(ShadowFitTest, TheBoxReachesTowardsTheLightForCastersAboveTheView) {
  glm::vec3 corners[8];
  Corners({0.0f, 0.0f, 0.0f}, corners);
  engine::DrawItem tower;
  tower.centre = -kDown * 30.0f;  // up towards the light from the middle of the view: it shades the view
  tower.radius = 2.0f;
  const glm::vec3 inside = Clip(engine::FitShadowBox(corners, kDown, {tower}, 1024), tower.centre);
  EXPECT_LE(std::abs(inside.z), 1.0f) << "a caster over the view is inside the depth range";
  // The same point goes through a box fitted without the tower. The side towards the light is at z
  // -1, so a smaller z lies beyond it.
  const glm::vec3 without = Clip(engine::FitShadowBox(corners, kDown, {}, 1024), tower.centre);
  EXPECT_LT(without.z, -1.0f) << "without it, the box would not reach that high";

  engine::DrawItem aside = tower;
  aside.centre = {200.0f, 30.0f, 0.0f};
  const glm::mat4 ignoring = engine::FitShadowBox(corners, kDown, {aside}, 1024);
  // Exact equality is intended: a caster that cannot shade the view must not alter the box even by
  // a rounding step.
  EXPECT_EQ(ignoring, engine::FitShadowBox(corners, kDown, {}, 1024)) << "casters off to the side change nothing";
}

TEST(ShadowFitTest, TheTexelGridStaysPutInTheWorldWhileTheViewSlides) {
  const int size = 512;
  glm::vec3 a[8], b[8];
  Corners({0.0f, 0.0f, 0.0f}, a);
  Corners({0.013f, 0.0f, 0.021f}, b);
  float texel = 0.0f;
  const glm::mat4 boxA = engine::FitShadowBox(a, kDown, {}, size, &texel);
  const glm::mat4 boxB = engine::FitShadowBox(b, kDown, {}, size);
  EXPECT_GT(texel, 0.0f);
  const glm::vec3 world{1.234f, 0.0f, -0.567f};
  for (int axis = 0; axis < 2; ++axis) {
    // Maps clip -1..1 to texels 0..size, so clip 0 is texel 256 of 512. A fractional shift of this
    // fixed point would mean that the grid slid across the world, which makes shadow edges
    // shimmer.
    const float ta = (Clip(boxA, world)[axis] * 0.5f + 0.5f) * size;
    const float tb = (Clip(boxB, world)[axis] * 0.5f + 0.5f) * size;
    const float shift = ta - tb;
    EXPECT_NEAR(shift, std::round(shift), 2e-2f) << "axis " << axis << ": moved by whole texels only";
  }
}

// The view: the box of Corners round the origin, as a frustum (x -5..5, y -1..3, z -4..6).
engine::Frustum ViewBox() {
  // glm::ortho looks along -Z and takes distances: near -6 is the plane z = 6, far 4 is z = -4.
  const glm::mat4 m = glm::ortho(-5.0f, 5.0f, -1.0f, 3.0f, -6.0f, 4.0f);
  return engine::Frustum::FromMatrix(m);
}

TEST(ShadowFitTest, ACasterIsKeptOnlyIfItsShadowCanFallInTheView) {
  glm::vec3 corners[8];
  Corners({0.0f, 0.0f, 0.0f}, corners);
  const glm::vec3 down(0.0f, -1.0f, 0.0f);
  struct Case {
    glm::vec3 centre;
    bool kept;
    const char* what;
  };
  // The light points straight down, so a shadow keeps its caster's x and z. With radius 1, the
  // sphere at x 5.8 begins at 4.8, inside the view's edge at 5; the one at x 30 begins at 29.
  const Case cases[] = {
      {{0.0f, 1.0f, 0.0f}, true, "inside the view"},
      {{2.0f, 20.0f, 1.0f}, true, "high above the view: its shadow falls into it"},
      {{5.8f, 20.0f, 0.0f}, true, "above, just off the side: its sphere still overlaps"},
      {{30.0f, 1.0f, 0.0f}, false, "far off to the side"},
      {{0.0f, 1.0f, 30.0f}, false, "far behind"},
  };
  for (const Case& c : cases) {
    engine::DrawItem caster;
    caster.centre = c.centre;
    caster.radius = 1.0f;
    const glm::mat4 box = engine::FitShadowBox(corners, down, {caster}, 1024);
    EXPECT_EQ(engine::ShadowCanReach(caster, down, box, ViewBox()), c.kept) << c.what;
  }
}

}  // namespace
