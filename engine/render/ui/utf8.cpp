/*
 * Decodes in one forward pass: the lead byte fixes the sequence length and the smallest value that
 * length may encode, each continuation byte adds six bits, and every step emits exactly one code
 * point.
 */
#include "engine/render/ui/utf8.h"

namespace engine::ui_draw {

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int length = 0;
    char32_t c = 0;
    char32_t smallest = 0;
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2, c = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, c = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, c = lead & 0x07, smallest = 0x10000;
    } else {
      out.push_back(kReplacementCharacter);
      ++i;
      continue;
    }
    int taken = 1;
    for (; taken < length && i + taken < text.size(); ++taken) {
      const auto next = static_cast<unsigned char>(text[i + taken]);
      // The byte that breaks a sequence is not consumed but read as the next lead: E2 41 gives
      // U+FFFD, then 'A'.
      if ((next & 0xC0) != 0x80) break;
      c = (c << 6) | (next & 0x3F);
    }
    const bool complete = taken == length;
    // C0 80 decodes to 0, below its minimum of 0x80, so it is rejected.
    const bool valid = complete && c >= smallest && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
    out.push_back(valid ? c : kReplacementCharacter);
    i += static_cast<std::size_t>(taken);
  }
  return out;
}

}  // namespace engine::ui_draw
