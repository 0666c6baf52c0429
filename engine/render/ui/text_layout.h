// Text layout: a label's glyph quads placed in its rectangle.
//
// Lengths are the rectangle's units (canvas units for interface text);
// fontSize is the em size in those units, the atlas only decides sharpness.
// Lines break on '\n' only (no wrapping: a long line runs past the
// rectangle); '\r' is ignored; code points the atlas lacks are skipped
// without taking room. The block of lines is aligned in the rectangle by the
// alignment; each line is aligned on its own horizontally. A line's width is
// the sum of its advances; the block's height runs from the first line's
// ascent to the last line's descent.
#pragma once

#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/ui/glyph_atlas.h"
#include "engine/ui/alignment.h"
#include "engine/ui/rect.h"

namespace engine::ui_draw {

struct PlacedGlyph {
  ui::Rect quad;
  ui::Rect uv;
  char32_t codePoint = 0;
};

struct TextLine {
  float left = 0.0f;
  float width = 0.0f;
  float baseline = 0.0f;
};

struct TextLayout {
  std::vector<PlacedGlyph> glyphs;  // in reading order; blank glyphs (spaces) give no quad
  std::vector<TextLine> lines;
  glm::vec2 size{0.0f};  // the block: widest line, and all lines' height
};

// The block's size without placing it.
glm::vec2 MeasureText(const GlyphAtlas& atlas, std::string_view utf8, float fontSize);
TextLayout LayoutText(const GlyphAtlas& atlas, std::string_view utf8, float fontSize, ui::Alignment alignment,
                      const ui::Rect& rect);

}  // namespace engine::ui_draw
