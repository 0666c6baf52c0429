// Moving an unreadable prefs file out of the way without deleting it, so a
// player's old save can still be recovered by hand.
//
// The file keeps its SQLite companions: "<x>-wal", "<x>-shm" and "<x>-journal"
// move with it under the same new stem, so the old copy opens as it was.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>

namespace engine::prefs_file {

// "<file>.damaged-<UTC yyyymmddThhmmss>", with "-1", "-2", ... appended while
// that name (or one of its companions) is already taken.
std::filesystem::path DamagedName(const std::filesystem::path& file, std::time_t now);

// Renames `file` and its companions to DamagedName(file, now); companions left
// without `file` move all the same. Returns the new path of `file` (which need
// not exist then); on failure returns an empty path, sets `error`, and leaves
// everything where it was.
std::filesystem::path MoveDamagedAside(const std::filesystem::path& file, std::time_t now, std::string& error);

}  // namespace engine::prefs_file
