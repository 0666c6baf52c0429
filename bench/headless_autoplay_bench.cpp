// The first phase of level 1 as `hopshot --headless --autoplay` plays it: the game's own session (content,
// saves, sound on the dummy device, the built-in player), timed from the second frame on, so the process start
// and the frame that loads the level are apart from the rate.
//
//   headless_autoplay_bench [SECONDS] [RUNS]      (defaults: 11, the bot empties level 1's field by then; 5)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game_session.h"
#include "game/bot/autoplay.h"

namespace {

struct Run {
  double firstFrameMs;
  double framesMs;
};

Run PlayOnce(double seconds, const std::filesystem::path& dataDir) {
  app::Options options;
  options.contentDir = HOPSHOT_CONTENT_DIR;
  options.dataDir = dataDir;
  options.headless = true;
  options.autoplay = true;
  std::string error;
  auto session = app::GameSession::Create(options, error);
  if (!session) {
    std::fprintf(stderr, "headless_autoplay_bench: %s\n", error.c_str());
    std::exit(1);
  }
  game::Autoplay bot;
  session->SetInput(&bot);
  engine::Runtime& runtime = session->Runtime();
  runtime.Start(0);
  using Clock = std::chrono::steady_clock;
  const auto a = Clock::now();
  runtime.RunFrames(1);
  const auto b = Clock::now();
  runtime.RunFrames(static_cast<long long>(seconds * 60.0) - 1);
  const auto c = Clock::now();
  auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
  return {ms(b - a), ms(c - b)};
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 11.0;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  if (!(seconds > 0.05)) {
    std::fprintf(stderr, "usage: headless_autoplay_bench [SECONDS] [RUNS]\n");
    return 2;
  }
  std::vector<double> first, frames;
  for (int i = 0; i < runs; ++i) {
    const auto dir = std::filesystem::temp_directory_path() / ("hopshot-autoplay-bench-" + std::to_string(i));
    std::filesystem::remove_all(dir);
    const Run r = PlayOnce(seconds, dir);
    std::filesystem::remove_all(dir);
    first.push_back(r.firstFrameMs);
    frames.push_back(r.framesMs);
  }
  const double f = Median(first), rest = Median(frames);
  const double simulated = seconds - 1.0 / 60.0;
  std::printf("headless_autoplay_bench: level 1, %.0f simulated seconds, median of %d runs\n", seconds, runs);
  std::printf("  first frame (loads the level) %.1f ms; the other frames %.1f ms\n", f, rest);
  std::printf("  %.0f simulated seconds per wall second from the second frame on, %.0f with the first\n",
              simulated / (rest / 1000.0), seconds / ((f + rest) / 1000.0));
  return 0;
}
