/*
 * Checks the software rasteriser that turns a mesh into a small RGBA picture, and the outline and
 * silhouette made from such a picture. The tests build meshes from primitives, draw them with
 * Rasterize and read single pixels back. Front gives several of them a fixed view, so that pixel
 * positions follow by hand from mesh size and margin. Setting ambient to 1 takes shading out of
 * the tests that compare exact model colours.
 */
#include "engine/render/icon_raster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/render/material.h"
#include "engine/render/primitives.h"

namespace {

namespace prim = engine::primitives;
using engine::Bitmap;
using engine::MeshData;

int Alpha(const Bitmap& b, int x, int y) { return b.At(x, y)[3]; }
glm::ivec3 Rgb(const Bitmap& b, int x, int y) { return {b.At(x, y)[0], b.At(x, y)[1], b.At(x, y)[2]}; }

// The sub-mesh number picks the entry of Rasterize's colour list, so two numbers let a test tell
// the parts apart by colour. The white tint leaves vertex colours unchanged, because Append
// multiplies by it.
MeshData Two(const MeshData& a, glm::vec3 at, const MeshData& b, glm::vec3 bt, int aSub = 0, int bSub = 1) {
  MeshData m;
  prim::Append(m, a, prim::Place(at), glm::vec4(1.0f), aSub);
  prim::Append(m, b, prim::Place(bt), glm::vec4(1.0f), bSub);
  return m;
}

engine::icon::View Front() {
  engine::icon::View v;
  v.margin = 0.1f;
  v.forward = {0.0f, 0.0f, 1.0f};  // as the game's cameras look by default
  v.light = {0.0f, 0.0f, 1.0f};    // straight from the viewer: flat faces shade evenly
  v.highlight = 0.0f;
  return v;
}

TEST(IconRaster, ModelFillsThePictureInsideTheMarginCentred) {
  // A margin of 0.1 keeps 10 of 100 pixels free on each side. The 2 units of width then get 80
  // pixels, 40 per unit, so the box covers x from 10 to 90 and y from 30 to 70. The probes sit a
  // pixel or two to either side of those borders.
  const Bitmap b = engine::icon::Rasterize(prim::Box({2.0f, 1.0f, 1.0f}), {}, 100, 100, Front());
  ASSERT_EQ(b.width, 100);
  ASSERT_EQ(b.height, 100);
  // 2 wide, 1 high: it spans 80 pixels across and 40 up, around the middle.
  EXPECT_EQ(Alpha(b, 50, 50), 255);
  EXPECT_EQ(Alpha(b, 11, 50), 255);
  EXPECT_EQ(Alpha(b, 88, 50), 255);
  EXPECT_EQ(Alpha(b, 8, 50), 0);
  EXPECT_EQ(Alpha(b, 91, 50), 0);
  EXPECT_EQ(Alpha(b, 50, 31), 255);
  EXPECT_EQ(Alpha(b, 50, 68), 255);
  EXPECT_EQ(Alpha(b, 50, 28), 0);
  EXPECT_EQ(Alpha(b, 50, 72), 0);
  EXPECT_EQ(Alpha(b, 0, 0), 0);
}

TEST(IconRaster, ColourIsVertexColourTimesTheSubmeshColour) {
  MeshData left = prim::Box(glm::vec3(1.0f));
  prim::Paint(left, {1.0f, 1.0f, 0.0f, 1.0f});  // yellow vertices under a magenta material: red
  const MeshData m = Two(left, {-0.6f, 0, 0}, prim::Box(glm::vec3(1.0f)), {0.6f, 0, 0});
  engine::icon::View v = Front();
  v.ambient = 1.0f;  // unshaded, so the colours come through as they are
  const Bitmap b = engine::icon::Rasterize(m, {{1.0f, 0.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}}, 120, 60, v);
  EXPECT_EQ(Rgb(b, 30, 30), glm::ivec3(255, 0, 0));
  EXPECT_EQ(Rgb(b, 90, 30), glm::ivec3(0, 0, 255));
  // Past the end of the colour list a sub-mesh keeps its vertex colours.
  const Bitmap plain = engine::icon::Rasterize(m, {}, 120, 60, v);
  EXPECT_EQ(Rgb(plain, 30, 30), glm::ivec3(255, 255, 0));
}

TEST(IconRaster, PicturesShowTheLeftHandedWorldAsTheCamerasDo) {
  // Looking along +Z, +X is on the right; turned round to look along -Z, it is on the left.
  const MeshData m = Two(prim::Box(glm::vec3(1.0f)), {1.0f, 0, 0}, prim::Box(glm::vec3(1.0f)), {-1.0f, 0, 0});
  for (float z : {1.0f, -1.0f}) {
    engine::icon::View v = Front();
    v.forward = {0.0f, 0.0f, z};
    v.light = v.forward;
    v.ambient = 1.0f;
    const Bitmap b = engine::icon::Rasterize(m, {{1, 0, 0, 1}, {0, 0, 1, 1}}, 120, 40, v);
    const glm::ivec3 red(255, 0, 0);
    // The box at x = +1 is sub-mesh 0 and therefore red. Column 100 lies in the right half of 120
    // columns and column 20 in the left, so a mirrored picture would show blue here.
    EXPECT_EQ(Rgb(b, z > 0.0f ? 100 : 20, 20), red) << "looking along z " << z;
  }
}

TEST(IconRaster, TheNearerSurfaceWinsWhateverTheDrawingOrder) {
  const MeshData nearBox = prim::Box({1.0f, 1.0f, 0.2f});
  const MeshData farBox = prim::Box({2.0f, 2.0f, 0.2f});
  engine::icon::View v = Front();
  v.ambient = 1.0f;
  const std::vector<glm::vec4> colours = {{1, 0, 0, 1}, {0, 0, 1, 1}};
  for (bool nearFirst : {true, false}) {
    SCOPED_TRACE(nearFirst ? "near drawn first" : "near drawn last");
    // The sub-mesh numbers change places together with the parts, which keeps the near box red and
    // the far one blue in both rounds. Looking along +Z the smaller z is nearer, so -1 stands in
    // front of 1.
    const MeshData m = nearFirst ? Two(nearBox, {0, 0, -1.0f}, farBox, {0, 0, 1.0f}, 0, 1)
                                 : Two(farBox, {0, 0, 1.0f}, nearBox, {0, 0, -1.0f}, 1, 0);
    const Bitmap b = engine::icon::Rasterize(m, colours, 100, 100, v);
    EXPECT_EQ(Rgb(b, 50, 50), glm::ivec3(255, 0, 0));
    // The far box spans pixels 10 to 90 and the near one 30 to 70, so (15, 15) can show the far
    // box alone.
    EXPECT_EQ(Rgb(b, 15, 15), glm::ivec3(0, 0, 255));
  }
}

TEST(IconRaster, FacesSeenFromBehindAreNotDrawn) {
  struct Case {
    glm::vec3 forward;
    int alpha;
  };
  // The quad faces +Z: a viewer looking along -Z sees its front, one looking along +Z its back.
  for (const Case& c : {Case{{0, 0, -1}, 255}, Case{{0, 0, 1}, 0}}) {
    engine::icon::View v = Front();
    v.forward = c.forward;
    const Bitmap b = engine::icon::Rasterize(prim::Quad({1.0f, 1.0f}), {}, 40, 40, v);
    EXPECT_EQ(Alpha(b, 20, 20), c.alpha) << c.forward.z;
  }
}

TEST(IconRaster, LightComesFromItsSideAndEdgesAreSmooth) {
  engine::icon::View v;
  v.light = glm::normalize(glm::vec3(1.0f, -1.0f, 1.0f));  // travelling right and down: lit from the top left
  v.highlight = 0.0f;
  const Bitmap b = engine::icon::Rasterize(prim::Sphere(1.0f, 32, 16), {}, 64, 64, v);
  // Rows count upwards from the bottom, so (20, 44) lies up and left of the centre, towards the
  // light, and (44, 20) down and right of it.
  EXPECT_GT(Rgb(b, 20, 44).r, Rgb(b, 44, 20).r + 60);
  // Around the rim some pixels are partly covered.
  int partial = 0;
  for (int x = 0; x < 64; ++x)
    if (Alpha(b, x, 32) > 0 && Alpha(b, x, 32) < 255) ++partial;
  EXPECT_GE(partial, 2);
}

TEST(IconRaster, SameInputSamePicture) {
  MeshData m = prim::Torus(1.0f, 0.3f);
  prim::Append(m, prim::Cone(0.4f, 1.0f), prim::Place({0.2f, 0.3f, 0.1f}, {20, 30, 40}), {0.3f, 0.6f, 0.9f, 1}, 1);
  engine::icon::View v;
  v.forward = {0.3f, -0.5f, -1.0f};
  const Bitmap a = engine::icon::Rasterize(m, {{1, 0.5f, 0.2f, 1}}, 48, 40, v);
  const Bitmap b = engine::icon::Rasterize(m, {{1, 0.5f, 0.2f, 1}}, 48, 40, v);
  EXPECT_EQ(a.rgba, b.rgba);
}

TEST(IconRaster, NothingToDrawGivesATransparentPicture) {
  const Bitmap empty = engine::icon::Rasterize(MeshData{}, {}, 16, 8);
  EXPECT_EQ(empty.width, 16);
  EXPECT_EQ(empty.height, 8);
  for (std::size_t i = 3; i < empty.rgba.size(); i += 4) EXPECT_EQ(empty.rgba[i], 0);
  const Bitmap tiny = engine::icon::Rasterize(prim::Box(glm::vec3(1.0f)), {}, 0, -3);
  EXPECT_EQ(tiny.width, 1);
  EXPECT_EQ(tiny.height, 1);
}

// A picture with opaque red pixels where `inside` says so.
Bitmap Pattern(int w, int h, const std::function<bool(int, int)>& inside) {
  // Relies on a new Bitmap starting out transparent, since pixels outside the pattern are never
  // written.
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (inside(x, y)) {
        std::uint8_t* p = b.At(x, y);
        p[0] = 255;
        p[3] = 255;
      }
  return b;
}

TEST(IconRaster, OutlineFollowsTheSilhouetteAtItsThickness) {
  struct Case {
    const char* name;
    std::function<bool(int, int)> inside;
  };
  const Case cases[] = {
      {"one pixel", [](int x, int y) { return x == 20 && y == 17; }},
      {"disc", [](int x, int y) { return (x - 16) * (x - 16) + (y - 20) * (y - 20) < 64; }},
      {"two blobs and a bar",
       [](int x, int y) { return (x < 6 && y < 6) || (x > 30 && y > 28) || (y == 15 && x > 10 && x < 25); }},
  };
  const float thickness = 3.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bitmap picture = Pattern(40, 36, c.inside);
    const Bitmap outlined = engine::icon::Outline(picture, thickness, {1, 1, 1, 1});
    for (int y = 0; y < 36; ++y)
      for (int x = 0; x < 40; ++x) {
        if (c.inside(x, y)) {
          EXPECT_EQ(Rgb(outlined, x, y), glm::ivec3(255, 0, 0)) << x << "," << y;  // the picture stays on top
          continue;
        }
        float nearest = std::numeric_limits<float>::infinity();
        for (int j = 0; j < 36; ++j)
          for (int i = 0; i < 40; ++i)
            if (c.inside(i, j)) nearest = std::min(nearest, std::hypot(float(i - x), float(j - y)));
        // Coverage falls from full to none across one pixel centred on the thickness. With
        // thickness 3, a pixel at distance 1 gets 255, one at distance 3 gets 0.5 * 255 = 127.5,
        // rounded to 128, and one at distance 4 gets 0.
        const int expected = static_cast<int>(std::lround(std::clamp(thickness + 0.5f - nearest, 0.0f, 1.0f) * 255));
        ASSERT_NEAR(Alpha(outlined, x, y), expected, 1) << x << "," << y;
        if (expected > 0) {
          // The colour stays full white even where alpha is partial: it is stored without being
          // multiplied by alpha.
          EXPECT_EQ(Rgb(outlined, x, y), glm::ivec3(255, 255, 255));
        }
      }
  }
}

TEST(IconRaster, SilhouetteIsTheColourWhereThePictureIsOpaque) {
  MeshData m = prim::Sphere(1.0f);
  prim::Paint(m, {0.9f, 0.6f, 0.1f, 1.0f});
  const Bitmap picture = engine::icon::Rasterize(m, {}, 50, 50);
  const Bitmap black = engine::icon::Silhouette(picture);
  int opaque = 0;
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 50; ++x) {
      EXPECT_EQ(Alpha(black, x, y), Alpha(picture, x, y));
      if (Alpha(picture, x, y) > 0) {
        EXPECT_EQ(Rgb(black, x, y), glm::ivec3(0, 0, 0));
        ++opaque;
      }
    }
  // Guards the loop above, which an entirely transparent picture would pass without comparing a
  // single colour.
  EXPECT_GT(opaque, 1000);
  const Bitmap faded = engine::icon::Silhouette(picture, {0.2f, 0.2f, 0.2f, 0.5f});
  // The sphere is opaque at the centre, so the colour's own alpha decides: 0.5 * 255 is about 128.
  // The channels become 0.2 * 255 = 51 and are not darkened by that alpha.
  EXPECT_NEAR(Alpha(faded, 25, 25), 128, 1);
  EXPECT_EQ(Rgb(faded, 25, 25), glm::ivec3(51, 51, 51));
}

TEST(IconRaster, MaterialColorsReadTheLibraryWithWhiteForUnknownNames) {
  engine::Material red;
  red.color = {1, 0, 0, 1};
  engine::RegisterMaterial("icon_test_red", red);
  const auto colours = engine::icon::MaterialColors({"icon_test_red", "icon_test_missing"});
  ASSERT_EQ(colours.size(), 2u);
  EXPECT_EQ(colours[0], glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(colours[1], glm::vec4(1.0f));
}

}  // namespace
