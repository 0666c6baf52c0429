/*
 * Checks how draw items become runs of instances, how an item picks its full or far mesh, and how
 * blend shapes move vertices. The run tests feed hand-placed items through a frustum at the origin
 * and compare the runs with the instance list they index into. No GL context is set up here: the
 * meshes are default-constructed and matter only by their address.
 */
#include "engine/render/draw_list.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/blend_shape_meshes.h"

namespace {

// The same position goes into the centre, which places the item, and into the model matrix, which
// the first test uses to tell instances apart.
engine::DrawItem Item(const engine::gl::GpuMesh* mesh, const engine::Material* material, glm::vec3 at) {
  engine::DrawItem d;
  d.mesh = mesh;
  d.material = material;
  d.centre = at;
  d.radius = 0.5f;
  d.instance.model = glm::translate(glm::mat4(1.0f), at);
  return d;
}

// Looking down -Z from the origin, as GL eye space does.
engine::Frustum Ahead() {
  return engine::Frustum::FromMatrix(glm::perspective(glm::radians(60.0f), 1.0f, 0.3f, 100.0f));
}

TEST(DrawListTest, EqualDrawsShareOneRunAndWhatIsOutOfViewIsCulled) {
  engine::gl::GpuMesh cube, sphere;
  engine::Material red, blue;
  const std::vector<engine::DrawItem> items = {
      Item(&cube, &red, {0, 0, -5}),   Item(&sphere, &red, {1, 0, -5}), Item(&cube, &blue, {0, 1, -5}),
      Item(&cube, &red, {-1, 0, -6}),  Item(&cube, &red, {0, 0, 5}),  // behind the eye
      Item(&cube, &red, {0, 0, -200}),                                // past the far plane
  };
  std::vector<engine::DrawRun> runs;
  std::vector<engine::InstanceData> instances;
  engine::BuildOpaqueRuns(items, Ahead(), runs, instances);
  // Of six items, the one at z = 5 and the one at z = -200 are culled. The four left form three
  // runs: two red cubes, one red sphere, one blue cube.
  EXPECT_EQ(instances.size(), 4u);
  ASSERT_EQ(runs.size(), 3u);
  std::size_t covered = 0;
  for (const engine::DrawRun& run : runs) {
    EXPECT_EQ(run.first, covered) << "runs tile the instance list";
    // Instances carry no mesh or material, so each is traced back to its item by matrix. This
    // works because no two items share a position.
    for (std::size_t i = run.first; i < run.first + run.count; ++i)
      for (const auto& item : items)
        if (item.instance.model == instances[i].model) {
          EXPECT_EQ(item.mesh, run.item->mesh);
          EXPECT_EQ(item.material, run.item->material);
        }
    covered += run.count;
    if (run.item->mesh == &cube && run.item->material == &red) {
      EXPECT_EQ(run.count, 2u);
    }
  }
}

TEST(DrawListTest, TransparentDrawsGoFarthestFirst) {
  engine::gl::GpuMesh quad;
  engine::Material glass;
  const std::vector<engine::DrawItem> items = {Item(&quad, &glass, {0, 0, -3}), Item(&quad, &glass, {0, 0, -9}),
                                               Item(&quad, &glass, {0, 0, -6})};
  std::vector<engine::DrawRun> runs;
  std::vector<engine::InstanceData> instances;
  engine::BuildTransparentRuns(items, Ahead(), glm::vec3(0.0f), runs, instances);
  // Mesh and material are equal throughout, yet the draws stay three separate runs, sorted by
  // distance from the eye at the origin.
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].item->centre.z, -9.0f);
  EXPECT_EQ(runs[1].item->centre.z, -6.0f);
  EXPECT_EQ(runs[2].item->centre.z, -3.0f);
}

TEST(DrawListTest, AnItemDrawsItsFarVersionOnlyWhereItIsSmallOnScreen) {
  engine::gl::GpuMesh full, far;
  // 100 pixels per radian: a sphere of radius 1 at distance d is 100 / d pixels in radius.
  struct Case {
    float distance;
    bool hasFar;
    const engine::gl::GpuMesh* drawn;
  };
  const Case cases[] = {
      {5.0f, true, &full},   // 20 px
      {9.0f, true, &full},   // just over 10 px
      {11.0f, true, &far},   // just under
      {500.0f, true, &far},  //
      {500.0f, false, &full},
  };
  for (const Case& c : cases) {
    std::vector<engine::DrawItem> items = {Item(&full, nullptr, {0, 0, -c.distance})};
    items[0].radius = 1.0f;
    items[0].fullMesh = &full;
    if (c.hasFar) {
      items[0].farMesh = &far;
      items[0].farBelowPixels = 10.0f;
    }
    // With a limit of 10 pixels, distance 9 gives 100 / 9 = 11.1 and keeps the full mesh, while 11
    // gives 9.1 and takes the far one.
    engine::ChooseDetail(items, glm::vec3(0.0f), 100.0f);
    EXPECT_EQ(items[0].mesh, c.drawn) << "at " << c.distance << (c.hasFar ? "" : " without a far version");
    // The choice is made again for every camera: back near, the full mesh again.
    engine::ChooseDetail(items, {0, 0, -c.distance + 1.0f}, 100.0f);
    // The eye is now 1 unit away, so the radius is 100 pixels. The earlier choice of the far mesh
    // must not stick.
    EXPECT_EQ(items[0].mesh, &full);
  }
}

TEST(BlendShapeDeformTest, WeightsApplyTheirShareOfEachShapesDeltas) {
  engine::MeshData mesh;
  mesh.vertices.resize(2);
  mesh.vertices[1].position = {1.0f, 0.0f, 0.0f};
  // An empty last list means the shape leaves the normals alone.
  mesh.blendShapes.push_back({"Up", {{0, 2, 0}, {0, 2, 0}}, {}});
  mesh.blendShapes.push_back({"Tilt", {{0, 0, 0}, {0, 0, 4}}, {{1, -1, 0}, {0, 0, 0}}});
  const std::vector<engine::Vertex> v = engine::DeformVertices(mesh, {50.0f, 25.0f});
  // Weights are percentages: 50 of "Up" adds 0.5 * 2 = 1 to y on both vertices, and 25 of "Tilt"
  // adds 0.25 * 4 = 1 to z on the second only.
  EXPECT_EQ(v[0].position, glm::vec3(0, 1, 0));
  EXPECT_EQ(v[1].position, glm::vec3(1, 1, 1));
  EXPECT_NEAR(glm::length(v[0].normal), 1.0f, 1e-5f) << "moved normals are unit length again";
  EXPECT_GT(v[0].normal.x, 0.0f);
  EXPECT_EQ(engine::DeformVertices(mesh, {}).front().position, glm::vec3(0.0f)) << "no weights: the rest shape";
}

}  // namespace
