/*
 * Picks the data directory from the environment, taking the first usable variable and otherwise a
 * path relative to the working directory.
 */
#include "engine/platform/data_dir.h"

#include <cstdlib>

namespace engine {

std::filesystem::path DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && std::filesystem::path(xdg).is_absolute())
    return std::filesystem::path(xdg) / "hopshot";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "hopshot";
  return "hopshot-data";
}

}  // namespace engine
