// UTF-8 text to code points, for the text drawing.
//
// Malformed bytes (stray continuation bytes, truncated or overlong sequences,
// surrogates, values past U+10FFFF) each become U+FFFD, which no glyph atlas
// holds, so they are skipped when drawn rather than stopping the text.
#pragma once

#include <string>
#include <string_view>

namespace engine::ui_draw {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

std::u32string DecodeUtf8(std::string_view text);

}  // namespace engine::ui_draw
