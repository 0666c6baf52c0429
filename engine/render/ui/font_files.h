// Where a font name's file is: the interface names fonts, the disk holds them.
//
// A name is a file name ("DejaVuSans.ttf"), the same without ".ttf", or an
// absolute path; "" is the default font, DejaVuSans-Bold.ttf (Debian's
// fonts-dejavu-core). Search order: $HOPSHOT_FONT_DIR, then
// /usr/share/fonts/truetype/dejavu/, then everything under /usr/share/fonts.
#pragma once

#include <filesystem>
#include <string_view>

namespace engine::ui_draw {

inline constexpr std::string_view kDefaultFontFile = "DejaVuSans-Bold.ttf";

// The font's file, or an empty path when there is none.
std::filesystem::path FindFontFile(std::string_view name);

}  // namespace engine::ui_draw
