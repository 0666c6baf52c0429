// The command-line parser on arbitrary arguments: the input is split at NUL
// bytes and newlines into argv strings (the program name left out). What it
// accepts must be usable as it stands.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args(1);
  for (size_t i = 0; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c == '\0' || c == '\n')
      args.emplace_back();
    else
      args.back() += c;
  }
  std::string error;
  const auto options = app::ParseOptions(args, error);
  if (!options && error.empty()) __builtin_trap();  // a refusal always says why
  // The run length the program makes of --seconds (frames at 60 a second) must be a number it can count to.
  if (options && options->seconds != -1.0 && !(options->seconds >= 0.0 && options->seconds * 60.0 < 0x1p63))
    __builtin_trap();
  return 0;
}
