// A mesh with a far version draws it where it is small on screen, in the shadows too, and its full mesh
// where it is near; the far version keeps the full mesh's materials.
#include <gtest/gtest.h>

#include "render_fixture.h"

namespace {

using render_test::RenderTest;

class FarMeshTest : public RenderTest {};

TEST_F(FarMeshTest, TheFarVersionIsDrawnOnlyWhereTheMeshIsSmallOnScreen) {
  const engine::MeshData full = engine::primitives::Sphere(0.5f, 48, 24);
  const engine::MeshData far = engine::primitives::Sphere(0.5f, 8, 4);
  const long long fullTriangles = static_cast<long long>(full.submeshes[0].size() / 3);
  engine::RegisterMesh("ball", full);
  // The ball's bounding sphere is about 14 pixels in radius at 5 m on this 96-pixel target, 3.5 at 20 m.
  engine::RegisterFarMesh("ball", far, 8.0f);
  engine::GameObject& ball = Add("ball", {1.0f, 0.2f, 0.2f, 1.0f}, {0.0f, 0.0f, 0.0f});

  Render();
  const long long nearTriangles = renderer_.Stats().triangles;
  EXPECT_GE(nearTriangles, fullTriangles) << "near: the full mesh";

  ball.transform().SetPosition({0.0f, 0.0f, 15.0f});
  const engine::Bitmap farPicture = Render();
  const long long farTriangles = renderer_.Stats().triangles;
  EXPECT_LT(farTriangles, fullTriangles) << "far: the coarse mesh, in the camera's pass and the shadow pass alike";
  const glm::vec4 centre = render_test::At(farPicture, kSize / 2, kSize / 2);
  EXPECT_GT(centre.r, 2.0f * centre.g) << "drawn in its own material";
}

}  // namespace
