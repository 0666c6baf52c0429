// Writing a picture to a PNG file (screenshots, test output). Bitmaps are
// bottom row first (GL order); the file is written top row first, as PNG
// wants. Failure (bad path, empty picture) answers false with a message.
#pragma once

#include <filesystem>
#include <string>

#include "engine/render/sprite_library.h"

namespace engine {

bool WritePng(const std::filesystem::path& path, const Bitmap& bitmap, std::string& error);

}  // namespace engine
