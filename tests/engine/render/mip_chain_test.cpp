/*
 * Checks the chain of ever smaller bitmaps built for a texture, and the store that holds such
 * chains for sprites until they are fetched. Pattern makes bitmaps whose red channel varies while
 * the other channels stay constant, so expected averages can be worked out by hand. The chain
 * tests cover level sizes, averaging and the fit between a chain and a base size. The sprite test
 * depends on its order of calls, because fetching a chain also removes it from the store.
 */
#include "engine/render/mip_chain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/sprite_mips.h"

namespace engine {
namespace {

// A bitmap whose red channel is `value(x, y)`, the others fixed.
template <typename F>
Bitmap Pattern(int w, int h, F value) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = b.At(x, y);
      // The cast wraps values above 255. That does no harm in the size test, where x + y reaches
      // 698 but the pixels are not examined.
      p[0] = static_cast<std::uint8_t>(value(x, y));
      p[1] = 40;
      p[2] = 200;
      p[3] = 255;
    }
  return b;
}

double MeanRed(const Bitmap& b) {
  double sum = 0;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) sum += b.At(x, y)[0];
  return sum / (b.width * b.height);
}

struct SizeCase {
  int width, height;
  // Holds the levels below the base picture, which is not part of the chain; a 1x1 picture
  // therefore has none.
  std::vector<std::pair<int, int>> levels;
};

TEST(MipChain, LevelsHaveTheSizesGlExpectsDownToOneByOne) {
  // Each side is halved and rounded down but never drops below 1, so 7x5 gives 3x2 and then 1x1,
  // while 256x16 goes on halving its width after the height has reached 1.
  const SizeCase cases[] = {
      {1, 1, {}},
      {2, 2, {{1, 1}}},
      {1, 8, {{1, 4}, {1, 2}, {1, 1}}},
      {5, 1, {{2, 1}, {1, 1}}},
      {3, 3, {{1, 1}}},
      {7, 5, {{3, 2}, {1, 1}}},
      {300, 400, {{150, 200}, {75, 100}, {37, 50}, {18, 25}, {9, 12}, {4, 6}, {2, 3}, {1, 1}}},
      {256, 16, {{128, 8}, {64, 4}, {32, 2}, {16, 1}, {8, 1}, {4, 1}, {2, 1}, {1, 1}}},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const std::vector<Bitmap> chain = MipChain(Pattern(c.width, c.height, [](int x, int y) { return x + y; }));
    ASSERT_EQ(chain.size(), c.levels.size());
    for (std::size_t i = 0; i < chain.size(); ++i) {
      EXPECT_EQ(chain[i].width, c.levels[i].first) << "level " << i + 1;
      EXPECT_EQ(chain[i].height, c.levels[i].second) << "level " << i + 1;
      EXPECT_EQ(chain[i].rgba.size(), static_cast<std::size_t>(chain[i].width) * chain[i].height * 4);
    }
    EXPECT_TRUE(MipChainFits(chain, c.width, c.height));
  }
}

TEST(MipChain, EvenSizesAverageEachTwoByTwoBlock) {
  // A 0/255 checkerboard turns mid grey at once; each level texel is the rounded mean of its four.
  const std::vector<Bitmap> checker = MipChain(Pattern(4, 4, [](int x, int y) { return (x + y) % 2 ? 255 : 0; }));
  // Two of the four pixels in a block are 255, so the mean is 510 / 4 = 127.5, which rounds up to
  // 128.
  for (const std::uint8_t* p = checker[0].rgba.data(); p < checker[0].rgba.data() + checker[0].rgba.size(); p += 4)
    EXPECT_EQ(p[0], 128);
  const Bitmap ramp = Pattern(4, 2, [](int x, int y) { return 10 * x + 100 * y; });
  const Bitmap half = HalveBitmap(ramp);
  ASSERT_EQ(half.width, 2);
  EXPECT_EQ(half.At(0, 0)[0], 55);  // (0 + 10 + 100 + 110) / 4
  EXPECT_EQ(half.At(1, 0)[0], 75);  // (20 + 30 + 120 + 130) / 4
  EXPECT_EQ(half.At(1, 0)[1], 40);
  EXPECT_EQ(half.At(1, 0)[2], 200);
  EXPECT_EQ(half.At(1, 0)[3], 255);
}

TEST(MipChain, OddSizesKeepTheLastColumnAndRowAndThePictureMean) {
  // A 2x2 box would drop the odd last column: the bright edge would vanish from every smaller level.
  const Bitmap edge = Pattern(3, 1, [](int x, int) { return x == 2 ? 255 : 0; });
  // The three columns count equally: (0 + 0 + 255) / 3 = 85.
  EXPECT_EQ(MipChain(edge)[0].At(0, 0)[0], 85);
  const Bitmap bottomRow = Pattern(1, 5, [](int, int y) { return y == 4 ? 250 : 0; });
  // One row of 250 among five has a mean of 50, which must survive two halvings, from 5 rows to 2
  // and then to 1.
  EXPECT_EQ(MipChain(bottomRow).back().At(0, 0)[0], 50);
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{7, 5}, {1, 9}, {33, 17}, {300, 400}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const Bitmap base = Pattern(w, h, [](int x, int y) { return (x * 37 + y * 91) % 256; });
    // Each level rounds its texels, so its mean may move by half a step from the one above.
    const std::vector<Bitmap> chain = MipChain(base);
    for (std::size_t i = 0; i < chain.size(); ++i) EXPECT_NEAR(MeanRed(chain[i]), MeanRed(base), 0.5 * (i + 1));
  }
}

TEST(MipChain, EmptyBitmapsHaveNoLevelsAndMismatchedChainsDoNotFit) {
  EXPECT_TRUE(MipChain(Bitmap{}).empty());
  Bitmap broken(4, 4);
  // Leaves 3 bytes where 4 x 4 pixels need 64, so the stated size no longer matches the data.
  broken.rgba.resize(3);
  EXPECT_TRUE(MipChain(broken).empty());
  const std::vector<Bitmap> chain = MipChain(Bitmap(8, 4));
  EXPECT_TRUE(MipChainFits(chain, 8, 4));
  // Both sizes lead to 4x2, 2x1 and 1x1, because 9 / 2 and 5 / 2 round down to 4 and 2.
  EXPECT_TRUE(MipChainFits(chain, 9, 5));  // the same level sizes
  EXPECT_FALSE(MipChainFits(chain, 16, 4));
  EXPECT_FALSE(MipChainFits(chain, 4, 4));
  EXPECT_FALSE(MipChainFits({chain[0]}, 8, 4));  // stops short of 1x1
  EXPECT_FALSE(MipChainFits({}, 8, 4));
  EXPECT_TRUE(MipChainFits({}, 1, 1));
}

TEST(SpriteMips, AChainIsTakenOnceAndOnlyForTheRevisionItWasMadeFor) {
  const std::string name = "mip_chain_test_sprite";
  const Bitmap picture = Pattern(6, 2, [](int x, int) { return 40 * x; });
  RegisterSprite(name, picture);
  const std::uint64_t first = SpriteRevision(name);
  KeepSpriteMips(name, MipChain(picture));
  EXPECT_TRUE(TakeSpriteMips(name, first + 1, picture).empty());  // a stale revision drops it
  // Even the right revision finds nothing now: the failed attempt above has already removed the
  // chain.
  EXPECT_TRUE(TakeSpriteMips(name, first, picture).empty());

  KeepSpriteMips(name, MipChain(picture));
  EXPECT_TRUE(TakeSpriteMips(name, first, Pattern(4, 2, [](int, int) { return 0; })).empty());  // wrong size

  // Kept once more, so that the successful fetch does not depend on what the attempt with the
  // wrong size left behind.
  KeepSpriteMips(name, MipChain(picture));
  const std::vector<Bitmap> taken = TakeSpriteMips(name, first, picture);
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0].rgba, HalveBitmap(picture).rgba);
  EXPECT_TRUE(TakeSpriteMips(name, first, picture).empty());

  KeepSpriteMips("mip_chain_test_unknown", MipChain(picture));  // no such sprite: nothing kept
  EXPECT_TRUE(TakeSpriteMips("mip_chain_test_unknown", 0, picture).empty());
  ClearSpriteMips();
}

}  // namespace
}  // namespace engine
