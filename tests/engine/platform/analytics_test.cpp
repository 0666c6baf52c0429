/*
 * Checks that analytics events are appended as JSON lines to a file while a directory is open, and
 * that they are kept in memory whether or not one is. The module's state is shared by the whole
 * process, so the fixture resets it around each test. The tests walk through Open, Send and Close
 * in different orders and then compare the file's lines with the in-memory list.
 */
#include "engine/platform/analytics.h"

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "support/scratch_dir.h"

namespace engine::analytics {
namespace {

// A file that cannot be opened gives an empty list, so a missing file and an empty one look the
// same here.
std::vector<std::string> Lines(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// "2026-12-22T22:33:28.123Z": digits where the pattern has 'd', the rest literally.
bool IsIsoMillis(const std::string& time) {
  // Checks the shape only, not the ranges: a month of 99 would pass. The length test comes first
  // so that both strings can be indexed together.
  const std::string pattern = "dddd-dd-ddTdd:dd:dd.dddZ";
  if (time.size() != pattern.size()) return false;
  for (std::size_t i = 0; i < time.size(); ++i) {
    const bool ok = pattern[i] == 'd' ? time[i] >= '0' && time[i] <= '9' : time[i] == pattern[i];
    if (!ok) return false;
  }
  return true;
}

class AnalyticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetForTests();
    log::Clear();
  }
  // Runs before dir_ is destroyed, so the module is reset while the directory still exists.
  void TearDown() override { ResetForTests(); }
  std::filesystem::path File() const { return dir_.Path() / "analytics.jsonl"; }

  ScratchDir dir_;
};

TEST_F(AnalyticsTest, AppendsOneJsonLinePerEventAcrossOpenCloseCycles) {
  { std::ofstream(File()) << R"({"time":"2026-01-01T00:00:00.000Z","event":"earlier run","level":1})" << '\n'; }
  Open(dir_.Path());
  Send("level_start", 1);
  // The quote, newline and backslash have to be escaped; a raw newline would split the event over
  // two lines.
  Send("say \"hi\"\n\\", 2);
  Close();
  Send("while closed", 3);
  Open(dir_.Path());
  Send("level_fail", 4);
  // The bytes ff and fe cannot occur in UTF-8, and a strict JSON writer would refuse them. The
  // test asks only that the line parses and keeps its level.
  Send("bad utf8 \xff\xfe", 5);

  // Read without a Close, so each event must have reached the file by the time Send returns.
  const std::vector<std::string> lines = Lines(File());
  ASSERT_EQ(lines.size(), 5u) << "earlier lines kept, closed-time event not written";
  const std::vector<std::pair<std::string, int>> expected = {
      {"earlier run", 1}, {"level_start", 1}, {"say \"hi\"\n\\", 2}, {"level_fail", 4}};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    const nlohmann::json j = nlohmann::json::parse(lines[i]);
    ASSERT_TRUE(j.is_object());
    EXPECT_EQ(j.size(), 3u);
    ASSERT_TRUE(j["time"].is_string());
    EXPECT_TRUE(IsIsoMillis(j["time"].get<std::string>()));
    ASSERT_TRUE(j["event"].is_string());
    ASSERT_TRUE(j["level"].is_number_integer());
    if (i < expected.size()) {
      EXPECT_EQ(j["event"], expected[i].first);
      EXPECT_EQ(j["level"], expected[i].second);
    }
  }
  EXPECT_EQ(nlohmann::json::parse(lines[4])["level"], 5);
}

TEST_F(AnalyticsTest, EveryEventIsKeptInMemoryWithItsTime) {
  Send("before open", 0);
  Open(dir_.Path());
  Send("level_win", 7);
  Close();
  Send("after close", 8);
  const std::vector<Event>& sent = SentThisRun();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].event, "before open");
  EXPECT_EQ(sent[1].event, "level_win");
  EXPECT_EQ(sent[1].level, 7);
  EXPECT_EQ(sent[2].event, "after close");
  EXPECT_TRUE(IsIsoMillis(sent[2].time)) << sent[2].time;
  // Of the three events only the one sent between Open and Close is in the file.
  EXPECT_EQ(Lines(File()).size(), 1u);

  ResetForTests();
  EXPECT_TRUE(SentThisRun().empty());
}

TEST_F(AnalyticsTest, UnwritableDirKeepsEventsInMemoryWithOneLogLine) {
  const std::filesystem::path blocked = dir_.Path() / "blocked";
  // The temporary stream closes at the end of the statement, leaving a regular file where Open
  // expects a directory.
  std::ofstream(blocked) << "a file, not a dir";
  Open(blocked);
  Send("level_start", 1);
  Send("level_win", 1);
  EXPECT_EQ(SentThisRun().size(), 2u);
  int lines = 0;
  for (const log::Entry& e : log::Entries()) lines += e.module == "analytics";
  EXPECT_EQ(lines, 1);
}

}  // namespace
}  // namespace engine::analytics
