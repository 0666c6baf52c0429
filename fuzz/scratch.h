// A directory of the fuzzer's own under the temp dir; each process (libFuzzer's
// -fork and -jobs workers too) gets its own. libFuzzer ends without running
// exit handlers, so scripts/fuzz.sh points TMPDIR at build/fuzz/tmp/<target>/
// and empties it before each run.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz {

inline const std::filesystem::path& ScratchRoot() {
  static const std::filesystem::path root = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "hopshot-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      std::perror("hopshot fuzz: mkdtemp");
      std::abort();
    }
    return std::filesystem::path(pattern);
  }();
  return root;
}

inline void WriteFile(const std::filesystem::path& file, const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) {
    std::perror(file.c_str());
    std::abort();
  }
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
}

}  // namespace fuzz
