/*
 * Checks how a damaged preferences file is renamed out of the way together with its SQLite
 * companions. DamagedName picks a free name from a UTC time stamp, and MoveDamagedAside does the
 * move, returning the new name or an empty path with an error text. The tests pass a fixed time,
 * so the names are known and clashes can be forced.
 */
#include "engine/prefs/damaged_file.h"

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/scratch_dir.h"

namespace engine::prefs_file {
namespace {

constexpr std::time_t kWhen = 1797978808;  // 2026-12-22 22:33:28 UTC

// The default content is a single byte, for cases where only the file's existence matters.
void Touch(const std::filesystem::path& p, const std::string& bytes = "x") {
  std::ofstream(p, std::ios::binary) << bytes;
}

std::string Read(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(DamagedName, UsesUtcStampAndCountsPastTakenNames) {
  struct Case {
    const char* what;
    std::vector<std::string> existing;
    std::string expected;
  };
  const std::string base = "prefs.sqlite3.damaged-20261222T223328";
  // A name is free only if its companions are free too. In the last row the stem is taken, and -1
  // is refused because its journal would be overwritten, so -2 is chosen.
  const std::vector<Case> cases = {
      {"free", {}, base},
      {"stem taken", {base}, base + "-1"},
      {"only a companion of the stem taken", {base + "-wal"}, base + "-1"},
      {"stem and -1's journal taken", {base, base + "-1-journal"}, base + "-2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new directory for each row, so names taken in one do not count in the next.
    ScratchDir dir;
    for (const std::string& name : c.existing) Touch(dir.Path() / name);
    EXPECT_EQ(DamagedName(dir.Path() / "prefs.sqlite3", kWhen), dir.Path() / c.expected);
  }
}

TEST(MoveDamagedAside, MovesFileWithCompanionsAndNeverOverwrites) {
  ScratchDir dir;
  const std::filesystem::path file = dir.Path() / "prefs.sqlite3";
  Touch(file, "first");
  Touch(dir.Path() / "prefs.sqlite3-wal", "first wal");
  std::string error;
  const std::filesystem::path first = MoveDamagedAside(file, kWhen, error);
  ASSERT_FALSE(first.empty()) << error;
  EXPECT_EQ(first.filename(), "prefs.sqlite3.damaged-20261222T223328");
  EXPECT_EQ(Read(first), "first");
  EXPECT_EQ(Read(dir.Path() / "prefs.sqlite3.damaged-20261222T223328-wal"), "first wal");
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "prefs.sqlite3-wal"));

  Touch(file, "second");
  // The same time again gives the same stem, which the first move already took, so the second file
  // gets -1.
  const std::filesystem::path second = MoveDamagedAside(file, kWhen, error);
  ASSERT_FALSE(second.empty()) << error;
  EXPECT_EQ(second.filename(), "prefs.sqlite3.damaged-20261222T223328-1");
  EXPECT_EQ(Read(second), "second");
  // The first copy must still hold its own bytes after the second move.
  EXPECT_EQ(Read(first), "first");
}

TEST(MoveDamagedAside, ReportsAMissingFile) {
  ScratchDir dir;
  std::string error;
  EXPECT_TRUE(MoveDamagedAside(dir.Path() / "prefs.sqlite3", kWhen, error).empty());
  EXPECT_FALSE(error.empty());
}

// A log whose database is gone still moves, under the name the database would have had.
TEST(MoveDamagedAside, MovesCompanionsLeftWithoutTheirFile) {
  ScratchDir dir;
  const std::filesystem::path file = dir.Path() / "prefs.sqlite3";
  Touch(dir.Path() / "prefs.sqlite3-wal", "wal");
  std::string error;
  const std::filesystem::path moved = MoveDamagedAside(file, kWhen, error);
  ASSERT_FALSE(moved.empty()) << error;
  // The returned path names no file here; it is the stem under which the log was put.
  EXPECT_FALSE(std::filesystem::exists(moved));
  EXPECT_EQ(Read(moved.string() + "-wal"), "wal");
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "prefs.sqlite3-wal"));
}

}  // namespace
}  // namespace engine::prefs_file
