/*
 * Turns a font name into a path on disk: a few exact places are tried first, and only when they
 * fail is the system font tree walked. File system errors count as "not there", so the lookup
 * moves on or ends in an empty path instead of throwing.
 */
#include "engine/render/ui/font_files.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace engine::ui_draw {
namespace {

bool IsFile(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

std::filesystem::path SearchTree(const std::filesystem::path& root, const std::vector<std::string>& files) {
  std::error_code ec;
  const auto options = std::filesystem::directory_options::skip_permission_denied;
  for (auto it = std::filesystem::recursive_directory_iterator(root, options, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string file = it->path().filename().string();
    // The walk has no set order: if two folders hold a match, the first one met wins, whatever its
    // place in `files`.
    for (const std::string& wanted : files)
      if (file == wanted) return it->path();
  }
  return {};
}

}  // namespace

std::filesystem::path FindFontFile(std::string_view name) {
  const std::string file(name.empty() ? kDefaultFontFile : name);
  const std::filesystem::path asPath(file);
  if (asPath.is_absolute()) return IsFile(asPath) ? asPath : std::filesystem::path();
  std::vector<std::string> files{file};
  // "DejaVuSans" is tried as it stands and then as "DejaVuSans.ttf"; "Foo.otf" gets a second try
  // too, as "Foo.otf.ttf".
  if (asPath.extension() != ".ttf") files.push_back(file + ".ttf");

  std::vector<std::filesystem::path> dirs;
  if (const char* env = std::getenv("HOPSHOT_FONT_DIR"); env && *env) dirs.emplace_back(env);
  dirs.emplace_back("/usr/share/fonts/truetype/dejavu");
  for (const auto& dir : dirs)
    for (const std::string& f : files)
      if (IsFile(dir / f)) return dir / f;
  return SearchTree("/usr/share/fonts", files);
}

}  // namespace engine::ui_draw
