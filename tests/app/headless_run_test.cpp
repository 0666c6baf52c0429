// The executable as CI and testers start it: headless runs, their JSON line and exit codes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>
// The one place the test reads PNG files.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace {

namespace fs = std::filesystem;

struct Result {
  // -1 when the command could not be started or did not exit normally.
  int exitCode;
  // Standard output and standard error together.
  std::string out;
};

// `wrapper` runs the executable under another command (xvfb-run). A run that hangs is killed well inside the
// test's own time limit, so what it printed until then is shown.
Result RunHopshot(const std::string& args, const std::string& wrapper = "") {
  // The arguments reach the shell unquoted, so one string can carry several options or a
  // redirection such as </dev/null.
  const std::string command = "timeout -s KILL 90 " + wrapper + std::string(HOPSHOT_BINARY) + " " + args + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  Result r{-1, ""};
  if (!pipe) return r;
  // A line longer than the buffer arrives in pieces, which the appending joins again.
  std::array<char, 4096> buffer{};
  while (fgets(buffer.data(), buffer.size(), pipe)) r.out += buffer.data();
  // pclose waits for the command and answers a wait status, from which the exit code still has to
  // be unpacked.
  const int status = pclose(pipe);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// The last line of the output that parses as a JSON object.
nlohmann::json LastJson(const std::string& out) {
  // Stays null when no line begins with a brace.
  nlohmann::json found;
  std::size_t start = 0;
  while (start < out.size()) {
    // For "log\n{}\n" the first pass takes "log" and moves start to 4, the second takes "{}" and
    // moves it to 7, the size, which ends the loop.
    const std::size_t end = out.find('\n', start);
    const std::string line = out.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // With exceptions turned off, a broken line gives a discarded value instead of a throw, and
    // is_object() is false for it.
    if (!line.empty() && line.front() == '{') found = nlohmann::json::parse(line, nullptr, false);
    // The last line had no newline and has been read; npos + 1 would wrap to 0 and start over.
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return found;
}

// The picture's size and how many distinct colours it has (a blank frame has one).
struct Picture {
  int width = 0, height = 0, colours = 0;
};

Picture ReadPicture(const fs::path& file) {
  Picture p;
  int channels = 0;
  // Asking for 4 channels makes each pixel 4 bytes whatever the file holds, which the copying
  // below relies on.
  unsigned char* pixels = stbi_load(file.string().c_str(), &p.width, &p.height, &channels, 4);
  // Without pixels colours stays 0, so a missing picture fails the caller's colour check.
  if (!pixels) return p;
  std::set<std::uint32_t> seen;
  // Looks at every seventh pixel and stops at 1000 colours, so the result is a lower bound. A
  // 270x480 picture has 129600 pixels, of which at most 18515 are read.
  for (int i = 0; i < p.width * p.height && seen.size() < 1000; i += 7) {
    std::uint32_t c;
    // The four channel bytes become one key; their order does not matter for telling colours
    // apart.
    std::memcpy(&c, pixels + 4 * i, 4);
    seen.insert(c);
  }
  stbi_image_free(pixels);
  p.colours = static_cast<int>(seen.size());
  return p;
}

// Gives each test a folder of its own, named after the test and the process so that runs side by
// side do not share saved data.
class HeadlessRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("hopshot-app-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
           std::to_string(::getpid()));
    // A run that was cut short may have left a folder of this name, and old saves in it would
    // change how the game starts.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(HeadlessRunTest, NewInstallBootsIntoTheSecondLevelSceneAndWritesMoney) {
  // The data folder does not exist yet; the program has to create it, as the check for the
  // preferences file shows.
  const Result r = RunHopshot("--headless --frames 30 --data-dir " + (dir / "data").string());
  ASSERT_EQ(r.exitCode, 0) << r.out;
  const auto state = LastJson(r.out);
  ASSERT_TRUE(state.is_object()) << r.out;
  EXPECT_EQ(state["scene"], 2) << "a new player starts in build index 2";
  EXPECT_EQ(state["level"], 0);
  EXPECT_EQ(state["money"], 0);
  EXPECT_EQ(state["phase"], "start");
  EXPECT_EQ(state["frames"], 30);
  EXPECT_TRUE(state["analytics"].empty()) << "nothing is reported before the start button";
  ASSERT_TRUE(state["hero"].is_array()) << r.out;
  EXPECT_EQ(state["hero"].size(), 3u);
  EXPECT_GT(state["field"]["width"].get<float>(), 0.0f);
  // The hero's x is measured from the middle of the field, so half the width bounds it on both
  // sides.
  EXPECT_LE(std::abs(state["hero"][0].get<float>()), state["field"]["width"].get<float>() / 2.0f);
  EXPECT_TRUE(fs::exists(dir / "data" / "prefs.sqlite3"));
}

TEST_F(HeadlessRunTest, AutoplayPressesStartAndTheLevelStartIsReported) {
  const Result r = RunHopshot("--headless --seconds 5 --autoplay --data-dir " + (dir / "data").string());
  ASSERT_EQ(r.exitCode, 0) << r.out;
  const auto state = LastJson(r.out);
  EXPECT_EQ(state["phase"], "first");
  ASSERT_EQ(state["analytics"].size(), 1u) << r.out;
  EXPECT_EQ(state["analytics"][0]["event"], "level_started");
  // Reports number the levels from 1, while the state's counter starts at 0.
  EXPECT_EQ(state["analytics"][0]["level"], 1);
  // The event must also have reached the file, which holds one JSON object to a line.
  std::ifstream file(dir / "data" / "analytics.jsonl");
  std::string line;
  ASSERT_TRUE(std::getline(file, line));
  EXPECT_EQ(nlohmann::json::parse(line)["event"], "level_started");
}

// The whole loop as a tester starts it: --level picks the level, the bot plays both phases and wins.
TEST_F(HeadlessRunTest, AutoplayWinsTheChosenLevelToItsEnd) {
  const Result r = RunHopshot("--headless --seconds 90 --autoplay --level 3 --data-dir " + (dir / "data").string());
  ASSERT_EQ(r.exitCode, 0) << r.out;
  // Level 3 is stored as counter 2, one less than its number; winning it must raise the counter to
  // at least 3.
  EXPECT_NE(r.out.find("saved level counter is now 2"), std::string::npos) << r.out;
  const auto state = LastJson(r.out);
  // Entries 0 and 1 are read below, and the bot may have gone on to further levels by the end.
  ASSERT_GE(state["analytics"].size(), 2u) << r.out;
  EXPECT_EQ(state["analytics"][0]["event"], "level_started");
  EXPECT_EQ(state["analytics"][0]["level"], 3);
  EXPECT_EQ(state["analytics"][1]["event"], "level_completed") << r.out;
  EXPECT_GE(state["level"], 3) << "the win advanced the saved counter";
}

// Closing and starting again on the same data folder goes on from the saved level with the saved money.
TEST_F(HeadlessRunTest, ASecondRunContinuesWhereTheFirstLeftOff) {
  // This folder is all that passes from the first run to the second.
  const std::string data = " --data-dir " + (dir / "data").string();
  const Result first = RunHopshot("--headless --seconds 45 --autoplay" + data);
  ASSERT_EQ(first.exitCode, 0) << first.out;
  const auto before = LastJson(first.out);
  // Without a finished level the check on the reported level would prove nothing, since a new
  // player also reports 0 + 1.
  ASSERT_GE(before["level"], 1) << "the bot finished a level in the first run: " << first.out;
  // Kept short, because the money is compared for equality and must not grow meanwhile.
  const Result second = RunHopshot("--headless --seconds 2 --autoplay" + data);
  ASSERT_EQ(second.exitCode, 0) << second.out;
  const auto after = LastJson(second.out);
  ASSERT_FALSE(after["analytics"].empty()) << second.out;
  EXPECT_EQ(after["analytics"][0]["level"], before["level"].get<int>() + 1) << "the level the player was on";
  EXPECT_EQ(after["money"], before["money"]);
}

// The recorded flick: the press and its first move in one frame steer the way the finger went (left).
TEST_F(HeadlessRunTest, AReplayedFlickSteersWhereTheFingerWent) {
  // Each line holds a frame, an action and its arguments. The tap comes first to start the level;
  // then the press at x 270 and the move to x 200 share frame 88, a flick of 70 pixels to the
  // left.
  std::ofstream(dir / "flick.txt") << "5 tap 270 210\n88 pointer_down 270 260\n88 pointer_move 200 315\n"
                                   << "150 pointer_up 200 315\n";
  // The run goes on for a few frames after the release at 150.
  const Result r = RunHopshot("--headless --frames 160 --replay " + (dir / "flick.txt").string() + " --data-dir " +
                              (dir / "data").string());
  ASSERT_EQ(r.exitCode, 0) << r.out;
  const auto state = LastJson(r.out);
  ASSERT_TRUE(state["hero"].is_array()) << r.out;
  EXPECT_LT(state["hero"][0].get<float>(), -0.5f) << "the hero ran left, not right: " << r.out;
}

TEST_F(HeadlessRunTest, ReplayedKeysReachTheGame) {
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before the program reads it.
  std::ofstream(dir / "keys.txt") << "5 key M\n10 key M\n";
  const Result r = RunHopshot("--headless --frames 20 --replay " + (dir / "keys.txt").string() + " --data-dir " +
                              (dir / "data").string());
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(LastJson(r.out)["money"], 20) << "M adds 10 coins each time";
}

TEST_F(HeadlessRunTest, ARecordedRunReplaysToTheSameState) {
  const std::string script = (dir / "run.txt").string();
  const Result recorded =
      RunHopshot("--headless --seconds 4 --autoplay --record " + script + " --data-dir " + (dir / "first").string());
  ASSERT_EQ(recorded.exitCode, 0) << recorded.out;
  // A second data folder lets the replay start as a new player too, not from what the recorded run
  // saved.
  const Result replayed =
      RunHopshot("--headless --seconds 4 --replay " + script + " --data-dir " + (dir / "second").string());
  ASSERT_EQ(replayed.exitCode, 0) << replayed.out;
  auto a = LastJson(recorded.out);
  auto b = LastJson(replayed.out);
  // Two runs that never started a level could match without showing that the input was replayed.
  ASSERT_FALSE(a["analytics"].empty());
  for (auto* state : {&a, &b})
    for (auto& event : (*state)["analytics"]) event.erase("time");  // wall-clock stamps differ
  EXPECT_EQ(a, b);
}

TEST_F(HeadlessRunTest, BadContentStopsBeforeAnySceneWithOneLine) {
  // The damage is done to a copy, so the real content stays whole for the other tests.
  fs::copy(HOPSHOT_CONTENT_DIR, dir / "content", fs::copy_options::recursive);
  std::ofstream(dir / "content" / "growth_stages.json") << "{\"stages\": [}";
  const Result r = RunHopshot("--headless --frames 5 --content " + (dir / "content").string() + " --data-dir " +
                              (dir / "data").string());
  EXPECT_EQ(r.exitCode, 65);
  EXPECT_NE(r.out.find("growth_stages.json: line 1: not valid JSON"), std::string::npos) << r.out;
  // The output includes standard error, so this counts everything the program printed.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
  EXPECT_FALSE(fs::exists(dir / "data" / "prefs.sqlite3")) << "nothing ran";
}

TEST_F(HeadlessRunTest, BadOptionsAreRefusedWithUsageCode) {
  // The first entry gives no run length and the second gives two; the last two show that levels
  // start at 1 and must be numbers.
  for (const char* args : {"--headless", "--frames 10 --seconds 2", "--headless --frames -3", "--bogus",
                           "--headless --screenshot out.png", "--screenshot", "--level 0", "--level two"}) {
    const Result r = RunHopshot(args);
    EXPECT_EQ(r.exitCode, 64) << args << ": " << r.out;
  }
}

TEST_F(HeadlessRunTest, ScreenshotIsDrawnWithoutAnyDisplay) {
  const fs::path shot = dir / "shot.png";
  const Result r = RunHopshot("--headless --frames 20 --size 270x480 --screenshot " + shot.string() + " --data-dir " +
                              (dir / "data").string() + " </dev/null");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  const Picture p = ReadPicture(shot);
  EXPECT_EQ(p.width, 270);
  EXPECT_EQ(p.height, 480);
  EXPECT_GT(p.colours, 50) << "a drawn level has many colours";
}

// The window path as a player starts it, on a virtual display.
TEST_F(HeadlessRunTest, WindowOpensDrawsAndClosesUnderXvfb) {
  // A missing tool fails the test rather than skipping it, so the window path cannot go untested
  // unnoticed.
  ASSERT_EQ(std::system("command -v xvfb-run >/dev/null"), 0) << "xvfb-run is missing: scripts/deps.sh installs xvfb";
  const fs::path shot = dir / "window.png";
  // The wrapper goes between timeout and the program. With -a xvfb-run picks a free display
  // number, and the virtual screen is larger than the window.
  const Result r =
      RunHopshot("--frames 60 --autoplay --screenshot " + shot.string() + " --data-dir " + (dir / "data").string(),
                 "xvfb-run -a -s '-screen 0 1080x1920x24' ");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  const nlohmann::json state = LastJson(r.out);
  // A state object without the entry counts as 0 frames and fails here.
  EXPECT_EQ(state.value("frames", 0), 60) << r.out;
  const Picture p = ReadPicture(shot);
  // No --size is given, so this is the default window size.
  EXPECT_EQ(p.width, 540);
  EXPECT_EQ(p.height, 960);
  EXPECT_GT(p.colours, 50);
}

}  // namespace
