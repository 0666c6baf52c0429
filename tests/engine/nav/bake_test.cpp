// Baking: what the mesh covers (tops of surfaces, transforms applied, obstacles
// carved with the agent's clearance) and what a bake refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "nav_field.h"

namespace {

using engine::nav::AddBoxTriangles;
using engine::nav::AlignedBox;
using engine::nav::BakeInput;
using nav_test::Box;
using nav_test::Flat;
using nav_test::NavLogLines;

// Bakes meshes from hand-made triangle input and from scene components, then probes them with
// nearest-point and path queries. Direct bakes pass a BakeInput to Mesh().Bake, while scene bakes
// go through Start, which collects the surfaces and obstacles first. Most checks ask for the mesh
// point nearest to a chosen spot and compare it with the edge or height worked out from the box
// sizes. The tolerances allow for the rounding that the cell size and cell height bring in.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The box is 1 unit high and centred at y = -0.5, which puts its top at y = 0. The default size
// reaches 15 units from the origin along x and z.
BakeInput Field(float size = 30.0f) {
  BakeInput input;
  AddBoxTriangles(input, AlignedBox({0.0f, -0.5f, 0.0f}, {size, 1.0f, size}));
  return input;
}

class BakeTest : public nav_test::NavField {};

TEST_F(BakeTest, ObstacleIsCarvedWithTheAgentRadiusAndPathsGoRoundIt) {
  BakeInput input = Field();
  // Stands on the floor from y = 0 to 2 and covers x and z from -2 to 2.
  const Box block{{0.0f, 1.0f, 0.0f}, {4.0f, 2.0f, 4.0f}};
  input.obstacles.push_back(AlignedBox(block.centre, block.size));
  ASSERT_TRUE(Mesh().Bake(input));

  // The probe is inside the block and closest to its +x face, so the answer should lie just past
  // the carved edge on that side.
  const auto nearest = Mesh().NearestPoint({1.5f, 0.0f, 0.5f});
  ASSERT_TRUE(nearest.has_value());
  // The larger of |x| and |z| is the distance from the centre measured square to a face. Taking
  // off the half width of 2 leaves the gap between block and mesh.
  const float clearance = std::max(std::fabs(nearest->x), std::fabs(nearest->z)) - block.size.x * 0.5f;
  EXPECT_GE(clearance, input.settings.radius - 0.05f) << "the carve keeps an agent radius";
  EXPECT_LE(clearance, input.settings.radius + 2.0f * input.settings.cellSize);

  const auto path = Mesh().FindPath({-8.0f, 0.0f, 0.0f}, {8.0f, 0.0f, 0.0f});
  // A path of two points would be the straight line through the block, so a detour needs at least
  // one corner between the ends.
  ASSERT_GE(path.size(), 3u) << "a straight line is blocked";
  float length = 0.0f;
  for (std::size_t i = 0; i < path.size(); ++i) {
    EXPECT_FALSE(block.Contains(path[i])) << "corner " << i;
    if (i > 0) length += glm::distance(path[i - 1], path[i]);
  }
  // The ends are 16 units apart, so a path round the block must be longer than that.
  EXPECT_GT(length, 16.0f);
  EXPECT_LT(Flat(path.back(), {8.0f, 0.0f, 0.0f}), 1e-3f);
}

// An obstacle carves the floors whose standing room (2 units) it cuts into, and no others.
TEST_F(BakeTest, ObstacleCarvesOnlyWhereItTakesStandingRoom) {
  struct Case {
    float bottom;
    bool carves;
  };
  for (const Case c : {Case{0.0f, true}, Case{1.5f, true}, Case{2.5f, false}, Case{-3.0f, false}}) {
    SCOPED_TRACE(c.bottom);
    BakeInput input = Field();
    // The obstacle is 0.5 high with its underside at the given height. One from 1.5 to 2 still
    // cuts into the standing room, one from 2.5 to 3 is above it, and one from -3 to -2.5 is under
    // the floor.
    input.obstacles.push_back(AlignedBox({0.0f, c.bottom + 0.25f, 0.0f}, {2.0f, 0.5f, 2.0f}));
    ASSERT_TRUE(Mesh().Bake(input));
    const auto p = Mesh().NearestPoint({0.0f, 0.0f, 0.0f});
    ASSERT_TRUE(p.has_value());
    // The probe is at the obstacle's centre. If the floor was carved, the nearest point is at
    // least the half width of 1 plus the 0.4 clearance away, less 0.05 for rounding.
    EXPECT_EQ(Flat(*p, {0.0f, 0.0f, 0.0f}) >= 1.0f + 0.4f - 0.05f, c.carves);
  }
}

TEST_F(BakeTest, SurfaceTopFollowsTheObjectsTransformAndScale) {
  engine::GameObject& platform = scene_.CreateObject("platform");
  platform.transform().SetPosition({40.0f, 2.0f, 0.0f});
  platform.transform().SetLocalEulerAngles({0.0f, 45.0f, 0.0f});
  platform.transform().SetLocalScale({2.0f, 1.0f, 2.0f});
  auto& surface = platform.AddComponent<engine::nav::NavSurface>();
  surface.size = {5.0f, 0.5f, 5.0f};
  surface.centre = {0.0f, 0.25f, 0.0f};  // top at local 0.5
  Start();
  ASSERT_TRUE(Mesh().IsBaked());

  const auto middle = Mesh().NearestPoint({40.0f, 2.5f, 0.0f});
  ASSERT_TRUE(middle.has_value());
  // The object stands at y = 2 and the local top is at 0.5, since the height is not scaled.
  EXPECT_NEAR(middle->y, 2.5f, 0.11f);
  // Turned 45 degrees and doubled, the 10 x 10 top reaches 7 units along x: 6.5 is on it, but only
  // when both rotation and scale were applied.
  const auto tip = Mesh().NearestPoint({46.0f, 2.5f, 0.0f});
  // With scale but no rotation the top would end at x = 45, and with rotation but no scale at
  // about 43.5, so finding 46 needs both.
  ASSERT_TRUE(tip.has_value());
  EXPECT_LT(Flat(*tip, {46.0f, 2.5f, 0.0f}), 0.05f);
  // This is past the corner at about 47.07, so the answer has to be pulled back onto the top.
  const auto beyond = Mesh().NearestPoint({47.6f, 2.5f, 0.0f});
  ASSERT_TRUE(beyond.has_value());
  EXPECT_LT(beyond->x, 47.3f);
}

// Floors come out at their own height, within half a cell height, wherever they are.
TEST_F(BakeTest, MeshHeightMatchesTheSurfaceTop) {
  for (float top : {0.0f, 0.3f, 1.7f, -2.25f, 12.9f}) {
    SCOPED_TRACE(top);
    BakeInput input;
    // The centre is half the box height below the wanted top, so the upper face lies exactly at
    // that value.
    AddBoxTriangles(input, AlignedBox({0.0f, top - 0.4f, 0.0f}, {10.0f, 0.8f, 10.0f}));
    ASSERT_TRUE(Mesh().Bake(input));
    const auto p = Mesh().NearestPoint({1.3f, top, -2.1f});
    ASSERT_TRUE(p.has_value());
    EXPECT_NEAR(p->y, top, 0.5f * input.settings.cellHeight + 0.02f);
  }
}

TEST_F(BakeTest, SceneBakeSettingsChangeTheClearance) {
  AddField();
  engine::nav::BakeSettings wide;
  wide.radius = 1.5f;
  // Must come before Start, because that is where the scene is baked.
  Mesh().SetSceneBakeSettings(wide);
  Start();
  // The field ends at x = 15, so with a clearance of 1.5 the mesh should stop near 13.5. The probe
  // at 14.9 lies in the strip that is cut away.
  const auto edge = Mesh().NearestPoint({14.9f, 0.0f, 0.0f});
  ASSERT_TRUE(edge.has_value());
  EXPECT_LE(edge->x, 15.0f - 1.5f + 0.05f);
  EXPECT_EQ(Mesh().Settings().radius, 1.5f);
}

TEST_F(BakeTest, SceneWithoutNavigationComponentsGetsNoModule) {
  scene_.CreateObject("prop").transform().SetPosition({1.0f, 2.0f, 3.0f});
  engine::GameObject& hidden = scene_.CreateObject("hidden ground");
  hidden.AddComponent<engine::nav::NavSurface>().size = {10.0f, 1.0f, 10.0f};
  hidden.SetActive(false);  // inactive surfaces are not baked
  Start();
  engine::nav::UpdateScene(scene_, 1.0f / 60.0f);
  // FindModule can answer null, while Mesh() returns a reference and so could not show that the
  // module is absent.
  EXPECT_EQ(scene_.FindModule<engine::nav::NavMesh>(), nullptr);
  EXPECT_EQ(NavLogLines(), 0);
}

TEST_F(BakeTest, DegenerateSurfacesAndObstaclesAreSkippedWithALogLineEach) {
  AddField();
  // One size has a zero width, one a negative height and one a NaN; each is given to both a
  // surface and an obstacle.
  const glm::vec3 bad[] = {{0.0f, 1.0f, 4.0f}, {4.0f, -1.0f, 4.0f}, {kNaN, 1.0f, 1.0f}};
  for (const glm::vec3& size : bad) {
    scene_.CreateObject("bad surface").AddComponent<engine::nav::NavSurface>().size = size;
    scene_.CreateObject("bad obstacle").AddComponent<engine::nav::NavObstacle>().size = size;
  }
  scene_.CreateObject("flat obstacle").AddComponent<engine::nav::NavObstacle>().size = {4.0f, 0.0f, 4.0f};
  scene_.CreateObject("sheet").AddComponent<engine::nav::NavSurface>().size = {4.0f, 0.0f, 4.0f};  // flat is fine
  Start();
  // Three bad sizes on two components make six lines, and the flat obstacle makes the seventh. The
  // flat surface adds none.
  EXPECT_EQ(NavLogLines(), 7);
  ASSERT_TRUE(Mesh().IsBaked()) << "the good field is still baked";
  EXPECT_TRUE(Mesh().NearestPoint({0.0f, 0.0f, 0.0f}).has_value());
}

// A refused bake leaves the previous mesh in place.
TEST_F(BakeTest, UnusableInputIsRefusedWithOneLogLine) {
  struct Case {
    const char* name;
    void (*spoil)(BakeInput&);
    const char* says;
  };
  const Case cases[] = {
      {"no triangles", [](BakeInput& in) { in.triangles.clear(); }, "no walkable geometry"},
      {"index out of range", [](BakeInput& in) { in.triangles.back() = 999; }, "does not exist"},
      {"vertex not finite", [](BakeInput& in) { in.vertices[3].y = kNaN; }, "not finite"},
      {"obstacle not finite",
       [](BakeInput& in) {
         in.obstacles.push_back(AlignedBox({0, 0, 0}, {kNaN, 1, 1}));
       },
       "not finite"},
      {"zero cell size", [](BakeInput& in) { in.settings.cellSize = 0.0f; }, "out of range"},
      {"cell height not finite", [](BakeInput& in) { in.settings.cellHeight = kNaN; }, "out of range"},
      {"negative radius", [](BakeInput& in) { in.settings.radius = -1.0f; }, "out of range"},
      {"vertical slope", [](BakeInput& in) { in.settings.slopeDegrees = 90.0f; }, "out of range"},
      {"field too large for the cells", [](BakeInput& in) { in = Field(1.0e5f); }, "too large"},
      {"all covered",
       [](BakeInput& in) {
         // At 40 units wide the obstacle overhangs the 30-unit field on each side, so no strip is
         // left at the edge.
         in.obstacles.push_back(AlignedBox({0, 1, 0}, {40, 2, 40}));
       },
       "nothing is walkable"},
  };
  // A good mesh has to exist first; its polygon count then shows whether a refused bake changed
  // it.
  ASSERT_TRUE(Mesh().Bake(Field()));
  const int polygons = Mesh().PolygonCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::log::Clear();
    // Each case spoils a fresh good input, so the faults do not add up.
    BakeInput input = Field();
    c.spoil(input);
    EXPECT_FALSE(Mesh().Bake(input));
    EXPECT_EQ(NavLogLines(), 1);
    EXPECT_TRUE(engine::log::Contains(c.says));
    EXPECT_EQ(Mesh().PolygonCount(), polygons);
    EXPECT_TRUE(Mesh().NearestPoint({0.0f, 0.0f, 0.0f}).has_value());
  }
}

TEST_F(BakeTest, MirroredSurfaceStillFacesUp) {
  BakeInput input;
  // A negative scale on one axis reverses the winding of the triangles. Unless the bake input
  // makes up for that, the top would count as facing down and there would be nothing to walk on.
  AddBoxTriangles(input, glm::scale(glm::mat4(1.0f), glm::vec3(-10.0f, 1.0f, 10.0f)));
  ASSERT_TRUE(Mesh().Bake(input));
  const auto p = Mesh().NearestPoint({0.0f, 0.5f, 0.0f});
  ASSERT_TRUE(p.has_value());
  EXPECT_NEAR(p->y, 0.5f, 0.11f);
}

}  // namespace
