// The inputs the fuzz targets once broke on, kept in fuzz/regressions/<target>/
// so the normal suite runs each through the same entry point again.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

inline std::filesystem::path FuzzRegressionDir(std::string_view target) {
  return std::filesystem::path(HOPSHOT_CONTENT_DIR).parent_path() / "fuzz" / "regressions" / target;
}

// Every kept input of `target`, by name.
inline std::vector<std::filesystem::path> FuzzRegressions(std::string_view target) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(FuzzRegressionDir(target), ec))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

inline std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace testing_support
