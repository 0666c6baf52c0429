// Replay scripts the fuzzer once broke the parser with (fuzz/regressions/replay/):
// each is read again and must come out as the row of its file says.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/input/scripted_source.h"
#include "support/fuzz_regressions.h"

namespace {

TEST(ScriptedSourceRegressionTest, FoundInputsAreReadOrRefusedWithOneLine) {
  // The start of the error, or "" for a script that is read.
  const std::map<std::string, std::string> expected = {
      // A key press on the largest frame number ran its release into the frame after, past the type's range.
      {"key_on_the_last_frame", "fuzz.replay:6: frame numbers go up to 1000000000000"},
  };
  const auto files = testing_support::FuzzRegressions("replay");
  ASSERT_FALSE(files.empty()) << testing_support::FuzzRegressionDir("replay");
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    const auto row = expected.find(file.filename().string());
    ASSERT_NE(row, expected.end()) << "give the new input a row above";
    std::string error;
    const auto script = engine::input::ScriptedSource::Parse(testing_support::ReadBytes(file), "fuzz.replay", error);
    EXPECT_EQ(script.has_value(), row->second.empty()) << error;
    EXPECT_EQ(error.rfind(row->second, 0), 0u) << error;
  }
}

TEST(ScriptedSourceRegressionTest, EventsOnTheLastFrameAreKept) {
  const std::string last = std::to_string(engine::input::kLastScriptFrame);
  std::string error;
  const auto script = engine::input::ScriptedSource::Parse(last + " key M\n" + last + " tap 1 2\n", "test", error);
  ASSERT_TRUE(script) << error;
  EXPECT_EQ(script->LastFrame(), engine::input::kLastScriptFrame + 1);
}

}  // namespace
