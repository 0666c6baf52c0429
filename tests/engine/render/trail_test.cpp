/*
 * Tests trails in two halves: the list of points a moving object leaves behind, and the ribbon
 * geometry built from such a list. The fixture moves one object and advances the effects by a
 * fixed step, then counts the points kept for its trail. The ribbon tests need no scene, since
 * they pass hand-made points straight to AppendTrailRibbon.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/render/effect_geometry.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/trail_points.h"
#include "engine/render/visual_effects.h"
#include "engine/scene/scene.h"

namespace {

constexpr float kFrame = 0.1f;

class TrailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    object = &scene.CreateObject("Bullet");
    trail = &object->AddComponent<engine::TrailRenderer>();
    // Lies halfway between the 0.3 and 0.4 steps, so rounding in the summed frame times cannot
    // decide whether a point has expired.
    trail->time = 0.35f;
    scene.Awaken();
  }
  // A trail with no list and one with an empty list both count as 0.
  std::size_t Points() const {
    const engine::TrailPointList* p = engine::TrailPointsOf(scene, *trail);
    return p ? p->size() : 0;
  }
  void MoveAndStep(float x) {
    object->transform().SetPosition({x, 0.0f, 0.0f});
    engine::UpdateVisualEffects(scene, kFrame);
  }
  engine::Scene scene{"trail"};
  engine::GameObject* object = nullptr;
  engine::TrailRenderer* trail = nullptr;
};

TEST_F(TrailTest, OnePointPerFrameWhileMovingEachLivingTheTrailsTime) {
  for (int i = 0; i < 3; ++i) MoveAndStep(float(i));
  EXPECT_EQ(Points(), 3u);
  EXPECT_EQ(engine::TrailPointsOf(scene, *trail)->front().position.x, 2.0f) << "newest first";
  for (int i = 3; i < 10; ++i) MoveAndStep(float(i));
  EXPECT_EQ(Points(), 4u) << "ages 0, 0.1, 0.2 and 0.3 are inside 0.35 s";
  engine::UpdateVisualEffects(scene, kFrame);
  EXPECT_EQ(Points(), 3u) << "standing still lays no point, and the oldest expires";
}

TEST_F(TrailTest, NotEmittingLaysNothingAndDisablingForgetsThePoints) {
  trail->emitting = false;
  for (int i = 0; i < 3; ++i) MoveAndStep(float(i));
  EXPECT_EQ(Points(), 0u);
  trail->emitting = true;
  for (int i = 3; i < 6; ++i) MoveAndStep(float(i));
  EXPECT_EQ(Points(), 3u);
  trail->SetEnabled(false);
  EXPECT_EQ(Points(), 0u);
  trail->SetEnabled(true);
  // The three earlier points would now be 0.1, 0.2 and 0.3 old, still within 0.35, so the count
  // would be 4 had disabling kept them.
  MoveAndStep(7.0f);
  EXPECT_EQ(Points(), 1u) << "a re-enabled trail starts afresh";
}

TEST(TrailRibbonTest, RibbonIsTheTrailsWidthAcrossFacingTheEyeAndFadesWithAge) {
  engine::TrailPointList points{{{-1.0f, 0.0f, 0.0f}, 0.1f}, {{-2.0f, 0.0f, 0.0f}, 0.3f}};
  engine::EffectGeometry g;
  engine::AppendTrailRibbon(points, {0.0f, 0.0f, 0.0f}, 0.4f, 0.4f, {0.0f, 0.0f, -5.0f}, g);
  ASSERT_EQ(g.vertices.size(), 6u) << "the head and two points, two vertices each";
  // Two stretches between three places, each of two triangles with three indices: 2 * 2 * 3.
  EXPECT_EQ(g.indices.size(), 12u);
  for (std::size_t i = 0; i < 6; i += 2) {
    const glm::vec3 across = g.vertices[i + 1].position - g.vertices[i].position;
    EXPECT_NEAR(glm::length(across), 0.4f, 1e-5f);
    EXPECT_NEAR(across.x, 0.0f, 1e-5f) << "across the trail";
    EXPECT_NEAR(across.z, 0.0f, 1e-5f) << "square to the eye, which looks along +Z";
  }
  EXPECT_FLOAT_EQ(g.vertices[0].color.a, 1.0f);
  // Opacity is 1 - age / 0.4: age 0.1 gives 0.75 and age 0.3 gives 0.25, while the head counts as
  // age 0.
  EXPECT_NEAR(g.vertices[2].color.a, 0.75f, 1e-5f);
  EXPECT_NEAR(g.vertices[4].color.a, 0.25f, 1e-5f);
}

TEST(TrailRibbonTest, NoRibbonWithoutTwoDistinctPlaces) {
  engine::EffectGeometry g;
  // The only point coincides with the head, so the trail has no direction to lay a width across.
  engine::AppendTrailRibbon({{{0.0f, 0.0f, 0.0f}, 0.0f}}, {0.0f, 0.0f, 0.0f}, 0.2f, 1.0f, {0, 0, -5}, g);
  EXPECT_TRUE(g.vertices.empty());
}

}  // namespace
