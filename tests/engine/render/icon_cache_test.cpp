/*
 * Checks that made pictures are kept in a file per name and read back only while the key matches
 * and the file is intact. The fixture points the cache at a folder of its own and counts how often
 * the pictures are really made, so a test can tell a read from a remake. The last test covers the
 * fingerprint that supplies such keys: equal input gives an equal value, and a change to one input
 * gives another.
 */
#include "engine/render/icon_cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/primitives.h"

namespace {

namespace fs = std::filesystem;
namespace icon = engine::icon;
using engine::Bitmap;

Bitmap Pattern(int w, int h, std::uint8_t seed) {
  Bitmap b(w, h);
  // Values wrap at 256: with seed 1, byte 36 is 253 and byte 37 is 4. Another seed changes every
  // byte, so pictures of equal size still differ.
  for (std::size_t i = 0; i < b.rgba.size(); ++i) b.rgba[i] = static_cast<std::uint8_t>(i * 7 + seed);
  return b;
}

class IconCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the path, so tests running side by side don't share a folder.
    // Removing it first clears what an aborted run left behind.
    folder = fs::temp_directory_path() /
             ("hopshot_icon_cache_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder);
    icon::SetCacheFolder(folder);
  }
  void TearDown() override {
    // The cache folder is set outside the fixture and would outlast it. An empty path turns
    // keeping off again.
    icon::SetCacheFolder({});
    fs::remove_all(folder);
  }

  // Counts the calls of make, whose pictures are `made`.
  icon::Cached Get(std::uint64_t key, const std::vector<Bitmap>& made) {
    return icon::MakeCached("bullet_pistol", key, [&] {
      ++makes;
      return made;
    });
  }
  fs::path File() const { return folder / "bullet_pistol.icon"; }
  std::vector<char> Bytes() const {
    std::ifstream in(File(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void Write(const std::vector<char>& bytes) const {
    std::ofstream out(File(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  fs::path folder;
  int makes = 0;
  // A wide, a tall and an empty picture, so swapped sides or a mishandled zero size would show
  // when they are read back.
  const std::vector<Bitmap> pictures{Pattern(5, 3, 1), Pattern(2, 7, 9), Bitmap(0, 0)};
};

// Sizes are compared as well as bytes, since two pictures of different shape can hold the same
// bytes.
bool Same(const std::vector<Bitmap>& a, const std::vector<Bitmap>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].width != b[i].width || a[i].height != b[i].height || a[i].rgba != b[i].rgba) return false;
  return true;
}

TEST_F(IconCacheTest, TheSecondAskReadsWhatTheFirstMade) {
  const icon::Cached first = Get(42, pictures);
  EXPECT_FALSE(first.fromCache);
  EXPECT_TRUE(first.damage.empty());
  EXPECT_TRUE(fs::exists(File()));
  // The second ask offers no pictures, so a match with the first set can only come from the file.
  const icon::Cached second = Get(42, {});
  EXPECT_EQ(makes, 1);
  EXPECT_TRUE(second.fromCache);
  EXPECT_TRUE(second.damage.empty());
  EXPECT_TRUE(Same(second.pictures, pictures));
}

TEST_F(IconCacheTest, ANewKeyMakesThePicturesAgainAndKeepsTheNewOnes) {
  Get(42, pictures);
  // Same size as the first picture before it, with other bytes. Both keys use the same file name,
  // so the new set replaces the old.
  const std::vector<Bitmap> changed{Pattern(5, 3, 2)};
  const icon::Cached remade = Get(43, changed);
  EXPECT_EQ(makes, 2);
  EXPECT_FALSE(remade.fromCache);
  EXPECT_TRUE(remade.damage.empty()) << "changed art is not a damaged file";
  EXPECT_TRUE(Same(remade.pictures, changed));
  EXPECT_TRUE(Same(Get(43, {}).pictures, changed));
  EXPECT_EQ(makes, 2);
}

TEST_F(IconCacheTest, ADamagedFileIsMadeAgainAndRewritten) {
  struct Case {
    const char* what;
    std::function<void(std::vector<char>&)> damage;
  };
  // The changed pixel and the run of 'x' keep the file's length, so a check of size alone would
  // not notice them.
  const Case cases[] = {
      {"empty", [](std::vector<char>& b) { b.clear(); }},
      {"cut short", [](std::vector<char>& b) { b.resize(b.size() / 2); }},
      {"one pixel changed", [](std::vector<char>& b) { b[40] = static_cast<char>(b[40] ^ 0x10); }},
      {"not an icon file", [](std::vector<char>& b) { b.assign(b.size(), 'x'); }},
      {"longer", [](std::vector<char>& b) { b.insert(b.begin() + 30, 64, '\0'); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from no folder and a zero count; the Get that follows has to create the
    // folder and the file again.
    makes = 0;
    fs::remove_all(folder);
    Get(42, pictures);
    std::vector<char> bytes = Bytes();
    c.damage(bytes);
    Write(bytes);
    const icon::Cached again = Get(42, pictures);
    // One make wrote the file and one replaced it after the damage.
    EXPECT_EQ(makes, 2);
    EXPECT_FALSE(again.fromCache);
    EXPECT_TRUE(Same(again.pictures, pictures));
    // The damage text has to name the file, so that whoever reads it can find it.
    EXPECT_NE(again.damage.find(File().string()), std::string::npos) << again.damage;
    EXPECT_NE(again.damage.find("damaged"), std::string::npos) << again.damage;
    const icon::Cached repaired = Get(42, {});
    EXPECT_TRUE(repaired.fromCache) << "the damaged file is replaced by a good one";
    EXPECT_TRUE(repaired.damage.empty());
  }
}

TEST_F(IconCacheTest, WithoutAFolderNothingIsKept) {
  icon::SetCacheFolder({});
  Get(42, pictures);
  const icon::Cached again = Get(42, pictures);
  EXPECT_EQ(makes, 2);
  EXPECT_FALSE(again.fromCache);
  // SetUp removed the folder, so its absence shows that neither ask wrote there.
  EXPECT_FALSE(fs::exists(folder));
}

TEST_F(IconCacheTest, NamesBecomePlainFileNames) {
  icon::MakeCached("../weapon/x y", 1, [] { return std::vector<Bitmap>{}; });
  // Both dots, both slashes and the space each become an underscore. Kept as they were, the
  // leading dots and slash would lead out of the cache folder.
  EXPECT_TRUE(fs::exists(folder / "___weapon_x_y.icon"));
}

// What the picture is made from all reaches the key, so changed art never reads an old picture.
TEST(IconFingerprint, EveryInputChangesTheKey) {
  const engine::MeshData mesh = engine::primitives::Box({1.0f, 1.0f, 1.0f});
  const std::vector<glm::vec4> colors{{1.0f, 0.0f, 0.0f, 1.0f}};
  auto key = [](const engine::MeshData& m, const std::vector<glm::vec4>& c, const icon::View& v, int size) {
    return icon::Fingerprint().Add(m).Add(c).Add(v).Add(size).Value();
  };
  const std::uint64_t base = key(mesh, colors, {}, 256);
  // Equal input must give an equal key; otherwise the inequalities below would hold for a key that
  // is merely random.
  EXPECT_EQ(key(mesh, colors, {}, 256), base);

  engine::MeshData moved = mesh;
  // A shift of a thousandth on a box of size 1 must still count, so positions can't be rounded
  // coarsely before they enter the key.
  moved.vertices[0].position.x += 0.001f;
  engine::MeshData recoloured = mesh;
  recoloured.vertices[0].color.g = 0.5f;
  engine::MeshData fewer = mesh;
  // Shortens the first submesh and leaves the vertices as they are, so the key has to cover the
  // submeshes too.
  fewer.submeshes[0].resize(fewer.submeshes[0].size() - 3);
  icon::View turned;
  turned.forward.x = 0.1f;
  icon::View smoother;
  smoother.supersample = 4;
  EXPECT_NE(key(moved, colors, {}, 256), base);
  EXPECT_NE(key(recoloured, colors, {}, 256), base);
  EXPECT_NE(key(fewer, colors, {}, 256), base);
  EXPECT_NE(key(mesh, {{1.0f, 0.0f, 0.1f, 1.0f}}, {}, 256), base);
  EXPECT_NE(key(mesh, {}, {}, 256), base);
  EXPECT_NE(key(mesh, colors, turned, 256), base);
  EXPECT_NE(key(mesh, colors, smoother, 256), base);
  EXPECT_NE(key(mesh, colors, {}, 128), base);
}

}  // namespace
