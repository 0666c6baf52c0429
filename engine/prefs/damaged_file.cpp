/*
 * Finds a free name for a damaged database and renames the database and its companion files to it
 * as one unit. The target name is chosen once, before anything moves, so all files share it. Each
 * rename done is recorded, and a later failure plays that record backwards to restore the old
 * names.
 */
#include "engine/prefs/damaged_file.h"

#include <array>
#include <system_error>
#include <utility>
#include <vector>

namespace engine::prefs_file {
namespace {

constexpr std::array<const char*, 3> kCompanions = {"-wal", "-shm", "-journal"};

std::filesystem::path WithSuffix(const std::filesystem::path& file, const char* suffix) {
  std::filesystem::path p = file;
  p += suffix;
  return p;
}

// Looks at the name itself, not at what a link points to, so a dangling symlink counts as taken
// too. This matters because a rename onto an existing file replaces it without an error.
bool Taken(const std::filesystem::path& p) {
  std::error_code ec;
  if (std::filesystem::exists(std::filesystem::symlink_status(p, ec))) return true;
  for (const char* companion : kCompanions)
    if (std::filesystem::exists(std::filesystem::symlink_status(WithSuffix(p, companion), ec))) return true;
  return false;
}

}  // namespace

std::filesystem::path DamagedName(const std::filesystem::path& file, std::time_t now) {
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%S", &utc);
  std::filesystem::path base = file;
  base += ".damaged-";
  base += stamp;
  if (!Taken(base)) return base;
  for (int n = 1;; ++n) {
    std::filesystem::path candidate = base;
    candidate += "-" + std::to_string(n);
    if (!Taken(candidate)) return candidate;
  }
}

std::filesystem::path MoveDamagedAside(const std::filesystem::path& file, std::time_t now, std::string& error) {
  const std::filesystem::path target = DamagedName(file, now);
  std::vector<std::pair<std::filesystem::path, std::filesystem::path>> moved;
  auto undo = [&moved] {
    std::error_code ignored;
    // Runs newest first, so the database returns after its companions; errors are dropped, since
    // the caller already reports the one that led here.
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) std::filesystem::rename(it->second, it->first, ignored);
  };

  std::error_code ec;
  // A log left without its database moves on its own, under the name the database would have had.
  if (std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
    std::filesystem::rename(file, target, ec);
    if (ec) {
      error = ec.message();
      return {};
    }
    moved.emplace_back(file, target);
  }
  for (const char* companion : kCompanions) {
    const std::filesystem::path from = WithSuffix(file, companion);
    // A missing companion is normal and is skipped, not treated as a failure.
    if (!std::filesystem::exists(std::filesystem::symlink_status(from, ec))) continue;
    const std::filesystem::path to = WithSuffix(target, companion);
    std::filesystem::rename(from, to, ec);
    // A fresh database next to an old -wal would replay it, so all of them move or none does.
    if (ec) {
      error = "cannot move " + from.filename().string() + ": " + ec.message();
      undo();
      return {};
    }
    moved.emplace_back(from, to);
  }
  // Neither the database nor a companion existed, so the target name would point at nothing.
  if (moved.empty()) {
    error = "there is nothing to move";
    return {};
  }
  return target;
}

}  // namespace engine::prefs_file
