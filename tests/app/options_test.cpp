// The command-line parser on the argument lists the fuzzer once broke it with
// (fuzz/regressions/options/, one argument per line): each is refused with
// one line, or read into options the program can use as they stand.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/options.h"
#include "support/fuzz_regressions.h"

namespace {

// As the fuzz target splits its input: at newlines and NUL bytes.
std::vector<std::string> Arguments(const std::string& bytes) {
  std::vector<std::string> args(1);
  for (char c : bytes) {
    if (c == '\0' || c == '\n')
      args.emplace_back();
    else
      args.back() += c;
  }
  return args;
}

TEST(OptionsRegressionTest, FoundInputsAreRefusedWithOneLine) {
  // The start of the error each must give.
  const std::map<std::string, std::string> expected = {
      // A run length whose frame count (60 a second) no long long holds.
      {"seconds_past_the_frame_count", "--seconds needs a number from 0 to 1000000000"},
      {"seconds_inf", "--seconds needs a number from 0 to 1000000000, not \"inf\""},
      {"seconds_nan", "--seconds needs a number from 0 to 1000000000, not \"nan\""},
      // A window no driver offers; its screenshot's byte count overflowed an int.
      {"size_past_any_buffer", "--size needs WIDTHxHEIGHT from 64x64 to 16384x16384"},
  };
  const auto files = testing_support::FuzzRegressions("options");
  ASSERT_FALSE(files.empty()) << testing_support::FuzzRegressionDir("options");
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    const auto row = expected.find(file.filename().string());
    ASSERT_NE(row, expected.end()) << "give the new input a row above";
    std::string error;
    EXPECT_FALSE(app::ParseOptions(Arguments(testing_support::ReadBytes(file)), error));
    EXPECT_EQ(error.rfind(row->second, 0), 0u) << error;
  }
}

TEST(OptionsRegressionTest, TheLimitsThemselvesAreAccepted) {
  std::string error;
  const auto o = app::ParseOptions({"--seconds", "1000000000", "--size", "16384x16384"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->seconds, 1e9);
  EXPECT_EQ(o->width, 16384);
}

}  // namespace
