// Where the game keeps per-player files (prefs, analytics).
//
// $XDG_DATA_HOME/hopshot, else $HOME/.local/share/hopshot, else ./hopshot-data.
// An empty or relative XDG_DATA_HOME is ignored, as the XDG base-directory
// rules ask. The directory is not created here.
#pragma once

#include <filesystem>

namespace engine {

std::filesystem::path DefaultDataDir();

}  // namespace engine
