/*
 * Places text by splitting it into lines of drawable code points, measuring them in atlas pixels
 * and scaling to the wanted font size. MeasureText and LayoutText share the same helpers, so a
 * measured size matches the block that is later placed. The atlas must be the same one throughout
 * a call, since the helpers look up glyphs without checking again.
 */
#include "engine/render/ui/text_layout.h"

#include <algorithm>

#include "engine/render/ui/utf8.h"

namespace engine::ui_draw {
namespace {

// Code points of each line, with what the atlas lacks already dropped.
std::vector<std::u32string> Lines(const GlyphAtlas& atlas, std::string_view utf8) {
  // There is at least one line, even for empty text, so BlockHeight can subtract one from the
  // count. Dropping unknown code points here is what lets Width and LayoutText dereference Find
  // directly.
  std::vector<std::u32string> lines(1);
  for (char32_t c : DecodeUtf8(utf8)) {
    if (c == U'\n')
      lines.emplace_back();
    else if (atlas.Find(c))
      lines.back().push_back(c);
  }
  return lines;
}

float Width(const GlyphAtlas& atlas, const std::u32string& line, float scale) {
  float width = 0.0f;
  for (char32_t c : line) width += atlas.Find(c)->advance;
  return width * scale;
}

float BlockHeight(const GlyphAtlas& atlas, std::size_t lines, float scale) {
  // The line gap counts only between lines: with ascent 8, descent -2 and gap 1, two lines take 10
  // + 11 = 21 pixels before scaling.
  return (atlas.Ascent() - atlas.Descent() + static_cast<float>(lines - 1) * atlas.LineHeight()) * scale;
}

float Scale(const GlyphAtlas& atlas, float fontSize) {
  // Text of size 18 from an atlas baked at 24 is scaled by 0.75. A size of zero or less shrinks
  // everything to nothing.
  return fontSize > 0.0f ? fontSize / static_cast<float>(atlas.PixelSize()) : 0.0f;
}

}  // namespace

glm::vec2 MeasureText(const GlyphAtlas& atlas, std::string_view utf8, float fontSize) {
  const float scale = Scale(atlas, fontSize);
  const std::vector<std::u32string> lines = Lines(atlas, utf8);
  float widest = 0.0f;
  for (const auto& line : lines) widest = std::max(widest, Width(atlas, line, scale));
  return {widest, BlockHeight(atlas, lines.size(), scale)};
}

TextLayout LayoutText(const GlyphAtlas& atlas, std::string_view utf8, float fontSize, ui::Alignment alignment,
                      const ui::Rect& rect) {
  TextLayout out;
  const float scale = Scale(atlas, fontSize);
  const std::vector<std::u32string> lines = Lines(atlas, utf8);
  const float across = ui::HorizontalFraction(alignment);
  const glm::vec2 room = rect.Size();
  out.size.y = BlockHeight(atlas, lines.size(), scale);
  // With 100 units of room, a block of 40 and a fraction of 0.5, the top lies 30 below the
  // rectangle's. A block taller than the room makes the difference negative and sticks out
  // instead.
  const float top = rect.max.y - (room.y - out.size.y) * ui::FractionFromTop(alignment);
  float baseline = top - atlas.Ascent() * scale;
  for (const auto& codePoints : lines) {
    TextLine line;
    line.width = Width(atlas, codePoints, scale);
    line.left = rect.min.x + (room.x - line.width) * across;
    line.baseline = baseline;
    out.size.x = std::max(out.size.x, line.width);
    float pen = line.left;
    for (char32_t c : codePoints) {
      const Glyph& g = *atlas.Find(c);
      if (g.quadMax.x > g.quadMin.x && g.quadMax.y > g.quadMin.y) {
        const glm::vec2 origin(pen, baseline);
        out.glyphs.push_back({{origin + g.quadMin * scale, origin + g.quadMax * scale}, {g.uvMin, g.uvMax}, c});
      }
      pen += g.advance * scale;
    }
    out.lines.push_back(line);
    baseline -= atlas.LineHeight() * scale;
  }
  return out;
}

}  // namespace engine::ui_draw
