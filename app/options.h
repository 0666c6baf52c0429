// Command-line options of the hopshot executable.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  std::filesystem::path contentDir;  // empty: the content/ folder of the build
  std::filesystem::path dataDir;     // empty: the user's data folder
  bool headless = false;
  long long frames = -1;  // frames to run (-1: not given; a window then runs until closed)
  double seconds = -1.0;  // seconds to run, simulated when headless (-1: not given)
  unsigned long long seed = 1;
  int level = 0;  // --level N: play level N (1-based, as the player sees it); 0: the saved level
  bool autoplay = false;
  std::filesystem::path replayFile;      // scripted input
  std::filesystem::path recordFile;      // where to write this run's input as a script
  std::filesystem::path screenshotFile;  // PNG of the last frame drawn; empty: none
  int width = 540;
  int height = 960;
  bool help = false;
};

// Parses argv; on a bad option answers nullopt with one line in `error`.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
std::string Usage();

}  // namespace app
