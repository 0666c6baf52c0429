/*
 * Turns the argument list into an Options value, or into nullopt with a one-line message. One loop
 * reads the options from left to right, checking each number as it comes; the rules that involve
 * several options are checked after the loop, so their order on the command line does not matter.
 * Numbers that were not given keep their defaults, and the negative defaults of `frames` and
 * `seconds` are how the later checks tell that they are missing.
 */
#include "app/options.h"

#include <charconv>

namespace app {
namespace {

// A run of 30 years at most: its frame count (60 a second) stays far inside a long long.
constexpr double kLongestRunSeconds = 1e9;
// The largest drawing buffers graphics drivers commonly offer; a screenshot of it still fits in memory.
constexpr int kLargestSide = 16384;

// Accepts the text only if the whole of it is one number in range. "12x" stops at the x, so ptr is
// not the end and the answer is false, though `out` already holds 12; callers must drop the result
// then. Empty text, a leading space and a leading plus fail as well.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

}  // namespace

std::string Usage() {
  return "usage: hopshot [--content DIR] [--data-dir DIR] [--size WxH]\n"
         "               [--headless] [--frames N | --seconds S] [--screenshot FILE.png] [--seed N] [--autoplay]\n"
         "               [--replay FILE] [--record FILE] [--level N]\n"
         "  --content DIR   read the data assets and level files from DIR (default: the shipped content/)\n"
         "  --data-dir DIR  keep the saved progress and analytics.jsonl in DIR (default: $XDG_DATA_HOME/hopshot)\n"
         "  --headless      no window, a fixed frame time of 1/60 s; prints one JSON line of state at exit\n"
         "  --frames N      run N frames, then end (needed with --headless)\n"
         "  --seconds S     run S seconds (simulated when headless), then end\n"
         "  --screenshot F  write the last frame drawn to F as a PNG (headless: drawn offscreen, no display needed)\n"
         "  --seed N        seed of the random generator (default 1)\n"
         "  --autoplay      the built-in player presses the buttons\n"
         "  --replay FILE   play scripted input from FILE (lines like \"12 tap 270 480\", \"30 key M\")\n"
         "  --record FILE   write this run's input to FILE in the same form, for --replay\n"
         "  --size WxH      window size in pixels (default 540x960)\n"
         "  --level N       play level N (1 is the first): sets the saved level counter to N - 1 before the game\n"
         "                  starts, so use it with --data-dir to keep your own progress\n";
}

// When an option is repeated the later one wins: `--frames 5 --frames 10` runs 10.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument whatever it looks like and steps `i` past it, so in `--replay
    // --headless` the second word is the file name. `a` stays bound to the option's own element,
    // so it can still be compared after `i` has moved.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value; see --help";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      // Only a flag: parsing goes on, so `--help --bogus` still ends in an error.
      o.help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--content" || a == "--data-dir" || a == "--replay" || a == "--record" || a == "--screenshot") {
      // The conditional below yields the chosen path itself, not a copy, so the assignment lands
      // in that member.
      if (!value(v)) return std::nullopt;
      (a == "--content"    ? o.contentDir
       : a == "--data-dir" ? o.dataDir
       : a == "--replay"   ? o.replayFile
       : a == "--record"   ? o.recordFile
                           : o.screenshotFile) = v;
    } else if (a == "--frames") {
      if (!value(v)) return std::nullopt;
      // Negative values are refused here because -1 already means "not given".
      if (!ParseNumber(v, o.frames) || o.frames < 0) {
        error = "--frames needs a whole number of 0 or more, not \"" + v + "\"";
        return std::nullopt;
      }
    } else if (a == "--seconds") {
      if (!value(v)) return std::nullopt;
      // from_chars takes "inf" and "nan" too: !(a <= b) turns both away.
      if (!ParseNumber(v, o.seconds) || o.seconds < 0.0 || !(o.seconds <= kLongestRunSeconds)) {
        error = "--seconds needs a number from 0 to 1000000000, not \"" + v + "\"";
        return std::nullopt;
      }
    } else if (a == "--seed") {
      if (!value(v)) return std::nullopt;
      // The seed is unsigned, and from_chars takes no minus sign for such a type, so "-1" fails
      // instead of wrapping round to a huge number.
      if (!ParseNumber(v, o.seed)) {
        error = "--seed needs a whole number of 0 or more, not \"" + v + "\"";
        return std::nullopt;
      }
    } else if (a == "--level") {
      if (!value(v)) return std::nullopt;
      if (!ParseNumber(v, o.level) || o.level < 1) {
        error = "--level needs a level number of 1 or more, not \"" + v + "\"";
        return std::nullopt;
      }
    } else if (a == "--size") {
      if (!value(v)) return std::nullopt;
      // Splits at the first x: "540x960" gives 540 and 960, while "540x960x2" leaves "960x2",
      // which ParseNumber() refuses. The npos test must come first, as the substr() calls rely on
      // a real position.
      const auto x = v.find('x');
      if (x == std::string::npos || !ParseNumber(v.substr(0, x), o.width) || !ParseNumber(v.substr(x + 1), o.height) ||
          o.width < 64 || o.height < 64 || o.width > kLargestSide || o.height > kLargestSide) {
        error = "--size needs WIDTHxHEIGHT from 64x64 to 16384x16384, like 540x960, not \"" + v + "\"";
        return std::nullopt;
      }
    } else {
      error = "unknown option \"" + a + "\"; see --help";
      return std::nullopt;
    }
  }
  if (o.headless && o.frames < 0 && o.seconds < 0.0) {
    error = "--headless needs --frames N or --seconds S so the run ends";
    return std::nullopt;
  }
  // Without this check FramesToRun() would quietly prefer --frames.
  if (o.frames >= 0 && o.seconds >= 0.0) {
    error = "give --frames or --seconds, not both";
    return std::nullopt;
  }
  // A headless run without a length was turned away above, so this catches the windowed one, which
  // would otherwise run until closed with no known last frame.
  if (!o.screenshotFile.empty() && o.frames < 0 && o.seconds < 0.0) {
    error = "--screenshot needs --frames N or --seconds S to know which frame to keep";
    return std::nullopt;
  }
  return o;
}

}  // namespace app
