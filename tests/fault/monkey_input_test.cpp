// Random touches, drags and keys, many of them off the screen or at absurd coordinates, thrown at every level
// through a replay script. The game must take all of it: no crash, no sanitizer report, a normal end.
#include <fstream>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "fault/child_process.h"
#include "fault/fault_scale.h"
#include "support/scratch_dir.h"

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

float Coordinate(std::mt19937& rng, int extent) {
  static const float kWild[] = {-1e9f, 1e9f, -3e38f, 3e38f, 0.0f, -1.0f, -0.5f};
  const int pick = std::uniform_int_distribution<int>(0, 19)(rng);
  if (pick == 0) return kWild[std::uniform_int_distribution<std::size_t>(0, std::size(kWild) - 1)(rng)];
  if (pick == 1) return static_cast<float>(std::uniform_int_distribution<int>(-2 * extent, 3 * extent)(rng));
  if (pick == 2) return static_cast<float>(extent);  // the very edge
  return std::uniform_real_distribution<float>(0.0f, static_cast<float>(extent))(rng);
}

struct Monkey {
  std::mt19937 rng;
  std::ostringstream out;

  int Between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
  float X() { return Coordinate(rng, kWidth); }
  float Y() { return Coordinate(rng, kHeight); }

  // A drag of a few frames; now and then the finger is never lifted, or lifted far from where it went.
  int Drag(int frame) {
    out << frame << " pointer_down " << X() << ' ' << Y() << '\n';
    const int moves = Between(1, 40);
    for (int m = 1; m <= moves; ++m) out << frame + m << " pointer_move " << X() << ' ' << Y() << '\n';
    if (Between(0, 5) != 0) out << frame + moves + 1 << " pointer_up " << X() << ' ' << Y() << '\n';
    return moves + 1;
  }
};

constexpr int kStartFrame = 30;
constexpr int kSteeringFrames = 60 * 60;  // past the longest countdown
constexpr int kFreeFrames = 40 * 60;
constexpr int kFrames = kStartFrame + kSteeringFrames + kFreeFrames;

// Start the level, then only drags (so no tap restarts it) until the fight has begun, then anything: taps on
// the fire buttons, the level-end pages and the restart button, keys the game knows (money, the timer,
// tutorial flags) and some it does not, and pointers lifted where they never went down.
std::string MonkeyScript(unsigned seed) {
  Monkey m{std::mt19937(seed), {}};
  static const char* kKeys[] = {"M", "Q", "T", "R", "Space", "Escape", "Return", "Left", "Z"};
  m.out << kStartFrame << " tap " << kWidth / 2 << ' ' << kHeight / 5 << '\n';  // TAP TO PLAY
  for (int frame = kStartFrame + 2; frame < kStartFrame + kSteeringFrames;) frame += m.Drag(frame) + m.Between(1, 8);
  for (int frame = kStartFrame + kSteeringFrames; frame <= kFrames; frame += m.Between(1, 8)) {
    switch (m.Between(0, 9)) {
      case 0:
      case 1:
      case 2:
        m.out << frame << " tap " << m.X() << ' ' << m.Y() << '\n';
        break;
      case 3:
      case 4:
        frame += m.Drag(frame);
        break;
      case 5:
        m.out << frame << " key " << kKeys[std::uniform_int_distribution<std::size_t>(0, std::size(kKeys) - 1)(m.rng)]
              << '\n';
        break;
      case 6:
        m.out << frame << " pointer_up " << m.X() << ' ' << m.Y() << '\n';
        break;
      default:
        break;  // a quiet frame or few
    }
  }
  return m.out.str();
}

class MonkeyInputTest : public ::testing::TestWithParam<int> {};

TEST_P(MonkeyInputTest, TheLevelTakesRandomInputToAnOrdinaryEnd) {
  const int level = GetParam();
  for (int round = 0; round < fault::Scale(); ++round) {
    const unsigned seed = static_cast<unsigned>(level * 104729 + round);
    SCOPED_TRACE("seed " + std::to_string(seed));
    ScratchDir dir;
    const auto script = dir.Path() / "monkey.txt";
    std::ofstream(script) << MonkeyScript(seed);
    const auto log = dir.Path() / "run.log";
    const int code = fault::Run({"--headless", "--level", std::to_string(level), "--frames", std::to_string(kFrames),
                                 "--replay", script.string(), "--data-dir", dir.Path().string()},
                                log);
    const std::string out = fault::ReadAll(log);
    EXPECT_EQ(code, 0) << out;
    EXPECT_EQ(out.find("runtime error"), std::string::npos) << out;  // UBSan
    EXPECT_EQ(out.find("Sanitizer"), std::string::npos) << out;
    const nlohmann::json state = fault::StateLine(out);
    ASSERT_TRUE(state.is_object()) << out;
    EXPECT_EQ(state["frames"].get<long long>(), kFrames);
    EXPECT_NE(out.find("Collected Bullet Count"), std::string::npos) << "the fight was never reached";
  }
}

INSTANTIATE_TEST_SUITE_P(Fault, MonkeyInputTest, ::testing::Range(1, 7),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
