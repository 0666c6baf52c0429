// The level file's optional black hole and decorations: read when present,
// refused with one line naming the file, the field and the fault when wrong.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "game/core/content.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Loads the shipped content as it is, then loads altered copies of it to see what LoadContent
// accepts and how it refuses. For a refusal, the test parameter picks a row of kSpoils, Edit
// applies that row's change to the copied level, and the error text is matched against the row's
// field and fault. This path is relative to the content folder, so it serves both to find the file
// on disk and to compare with LevelDefinition::file.
constexpr char kSpaceLevel[] = "levels/level_06.json";

TEST(BlackHoleContentTest, TheShippedSpaceLevelHasItsBlackHoleAndDecorationsAndNoOtherLevelHasAny) {
  const auto content = game::LoadContent(HOPSHOT_CONTENT_DIR);
  int withHole = 0;
  for (const game::LevelDefinition& level : content->levels) {
    if (!level.blackHole) {
      EXPECT_TRUE(level.decorations.empty()) << level.name;
      continue;
    }
    ++withHole;
    EXPECT_EQ(level.file, kSpaceLevel);
    EXPECT_GT(level.blackHole->radius, 0.0f);
    EXPECT_TRUE(level.blackHole->einsteinRadiusCompliance);
    // Indexed by the numeric value of the kind, so the order of the enum matters and a new kind
    // needs a larger array.
    int kinds[3] = {};
    for (const game::DecorationDefinition& d : level.decorations) ++kinds[static_cast<int>(d.kind)];
    EXPECT_GE(kinds[0], 3) << "asteroids";
    EXPECT_EQ(kinds[1], 1) << "a beacon";
    EXPECT_EQ(kinds[2], 1) << "a planet";
  }
  EXPECT_EQ(withHole, 1);
}

// The shipped content in a folder of the test's own, the space level edited.
class SpoiltLevel : public ::testing::TestWithParam<int> {
 protected:
  // mkdtemp writes the unique name into the string it is given. The content goes one folder below,
  // so TearDown removes the parent of root_.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "hopshot-blackhole-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(pattern.data()));
    root_ = fs::path(pattern) / "content";
    fs::copy(HOPSHOT_CONTENT_DIR, root_, fs::copy_options::recursive);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_.parent_path(), ec);
  }
  void Edit(const std::function<void(json&)>& change) {
    json doc;
    {
      std::ifstream in(root_ / kSpaceLevel);
      doc = json::parse(in);
    }
    change(doc);
    // The reader above is closed by its own scope before the file is rewritten, and this temporary
    // stream is flushed and closed at the end of the statement, before LoadContent reads the file.
    std::ofstream(root_ / kSpaceLevel) << doc.dump(1);
  }
  fs::path root_;
};

// One way to break the level: the edit, the path of the field as the message must spell it, index
// included, and a piece of the expected fault text.
struct Spoil {
  const char* field;
  const char* fault;
  std::function<void(json&)> change;
};

const Spoil kSpoils[] = {
    {"blackHole.radius", "must be more than 0", [](json& d) { d["blackHole"]["radius"] = 0.0; }},
    {"blackHole.radius", "must be more than 0", [](json& d) { d["blackHole"]["radius"] = -1.5; }},
    {"blackHole.sphereRadius", "must be more than 0", [](json& d) { d["blackHole"]["sphereRadius"] = 0.0; }},
    {"blackHole.radius", "missing", [](json& d) { d["blackHole"].erase("radius"); }},
    {"decorations[1].kind", "is not a decoration", [](json& d) { d["decorations"][1]["kind"] = "comet"; }},
    {"decorations[0].scale", "must be more than 0", [](json& d) { d["decorations"][0]["scale"] = -2.0; }},
};

TEST_P(SpoiltLevel, IsRefusedWithOneLineNamingFileFieldAndFault) {
  const Spoil& spoil = kSpoils[GetParam()];
  Edit(spoil.change);
  const std::string where = (root_ / kSpaceLevel).lexically_normal().string() + ": " + spoil.field + ": ";
  try {
    game::LoadContent(root_);
    FAIL() << "loaded";
  } catch (const game::ContentError& e) {
    const std::string message = e.what();
    // rfind from position 0 can match only at the start, so the message must begin with the file
    // and the field.
    EXPECT_EQ(message.rfind(where, 0), 0u) << message;
    EXPECT_NE(message.find(spoil.fault), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  }
}

// The range follows the size of the table, so a new row is run without a change here.
INSTANTIATE_TEST_SUITE_P(BadBlackHole, SpoiltLevel, ::testing::Range(0, int(std::size(kSpoils))));

// Uses the fixture for its copied folder only; a plain TEST_F has no parameter, so GetParam must
// not be called here.
TEST_F(SpoiltLevel, BothFieldsAreOptional) {
  Edit([](json& d) {
    d.erase("blackHole");
    d.erase("decorations");
  });
  const auto content = game::LoadContent(root_);
  const auto space = std::find_if(content->levels.begin(), content->levels.end(),
                                  [](const game::LevelDefinition& l) { return l.file == kSpaceLevel; });
  ASSERT_NE(space, content->levels.end());
  EXPECT_FALSE(space->blackHole);
  EXPECT_TRUE(space->decorations.empty());
}

}  // namespace
