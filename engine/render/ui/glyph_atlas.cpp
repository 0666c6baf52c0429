/*
 * Turns the bytes of a TrueType font into a coverage image and a table of glyph boxes, using
 * stb_truetype. Bake lists the code points the font has, looks for the smallest image in its
 * growth sequence that holds them all, draws them there, and then converts stb's top-down
 * coordinates to the bottom-up ones used for drawing. A finished atlas is only read, through Find
 * and the getters.
 */
#include "engine/render/ui/glyph_atlas.h"

// Both kept private to this file: nothing else links against them by accident.
#define STBRP_STATIC
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include <algorithm>

namespace engine::ui_draw {
namespace {

// Glyph index 0 is the font's "missing" glyph, so code points that map to it are left out and Find
// answers nullptr for them later.
std::vector<int> WantedCodePoints(const stbtt_fontinfo& font) {
  std::vector<int> out;
  auto add = [&](int first, int last) {
    for (int c = first; c <= last; ++c)
      if (stbtt_FindGlyphIndex(&font, c) != 0) out.push_back(c);
  };
  add(0x20, 0x7E);      // ASCII
  add(0xA0, 0x17F);     // Latin-1 supplement, Latin Extended-A
  add(0x2013, 0x2014);  // dashes
  add(0x2018, 0x201E);  // curly quotes
  add(0x2022, 0x2022);  // bullet
  add(0x2026, 0x2026);  // ellipsis
  add(0x20AC, 0x20AC);  // euro
  add(0x2122, 0x2122);  // trade mark
  add(0x2190, 0x2193);  // arrows
  return out;
}

// Whether every glyph's box finds room in a width x height atlas: stb's packing alone, no glyph drawn.
bool Fits(stbtt_fontinfo& font, stbtt_pack_range& range, unsigned oversample, int width, int height) {
  // The null pixel pointer is enough because only rectangles are packed here. Stride, padding and
  // oversampling must be the same as in Bake, or the answer would not hold for the real packing.
  stbtt_pack_context context;
  if (!stbtt_PackBegin(&context, nullptr, width, height, 0, 1, nullptr)) return false;
  stbtt_PackSetOversampling(&context, oversample, 1);
  std::vector<stbrp_rect> rects(static_cast<std::size_t>(range.num_chars));
  const int n = stbtt_PackFontRangesGatherRects(&context, &font, &range, 1, rects.data());
  stbtt_PackFontRangesPackRects(&context, rects.data(), n);
  stbtt_PackEnd(&context);
  return std::all_of(rects.begin(), rects.begin() + n, [](const stbrp_rect& r) { return r.was_packed != 0; });
}

std::uint64_t NextId() {
  static std::uint64_t id = 0;
  return ++id;
}

}  // namespace

std::unique_ptr<GlyphAtlas> GlyphAtlas::Bake(const std::vector<std::uint8_t>& fontFile, int pixelSize,
                                             std::string& error) {
  stbtt_fontinfo font;
  // An empty file skips stb, which would read a header from the data; the 0 asks for the first
  // font when the file is a collection.
  const int offset = fontFile.empty() ? -1 : stbtt_GetFontOffsetForIndex(fontFile.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&font, fontFile.data(), offset)) {
    error = "not a TrueType font";
    return nullptr;
  }
  pixelSize = std::clamp(pixelSize, 4, 512);
  std::vector<int> codePoints = WantedCodePoints(font);
  std::vector<stbtt_packedchar> packed(codePoints.size());
  stbtt_pack_range range{};
  // STBTT_POINT_SIZE makes stb take the size as the em size and not as the height from ascent to
  // descent. The metrics below use the em scale as well, so boxes and line heights agree.
  range.font_size = STBTT_POINT_SIZE(static_cast<float>(pixelSize));
  range.array_of_unicode_codepoints = codePoints.data();
  range.num_chars = static_cast<int>(codePoints.size());
  // stb writes the result for codePoints[i] into packed[i], so neither vector may be resized or
  // reordered before the glyph loop below has read them.
  range.chardata_for_range = packed.data();

  // Small text gets horizontal oversampling: sharper stems for little extra room.
  const unsigned oversample = pixelSize <= 32 ? 2 : 1;
  int width = 256;
  int height = 256;
  std::vector<std::uint8_t> pixels;
  // The shorter side doubles, width first when they are equal: 256 x 256, 512 x 256, 512 x 512 and
  // so on. At 4096 x 4096 the check no longer holds the loop back, so the real packing gives the
  // final yes or no and the loop ends.
  for (;;) {
    // Sizes the glyphs cannot fit are passed over without drawing them; the atlas is the size it always was.
    if (!Fits(font, range, oversample, width, height) && (width < 4096 || height < 4096)) {
      (width <= height ? width : height) *= 2;
      continue;
    }
    pixels.assign(static_cast<std::size_t>(width) * height, 0);
    stbtt_pack_context context;
    if (!stbtt_PackBegin(&context, pixels.data(), width, height, 0, 1, nullptr)) {
      error = "out of memory while baking glyphs";
      return nullptr;
    }
    stbtt_PackSetOversampling(&context, oversample, 1);
    const bool fits = stbtt_PackFontRanges(&context, fontFile.data(), 0, &range, 1) != 0;
    stbtt_PackEnd(&context);
    if (fits) break;
    if (width >= 4096 && height >= 4096) {
      error = "glyphs do not fit a 4096 x 4096 atlas";
      return nullptr;
    }
    (width <= height ? width : height) *= 2;
  }

  auto atlas = std::unique_ptr<GlyphAtlas>(new GlyphAtlas());
  atlas->pixelSize_ = pixelSize;
  const float scale = stbtt_ScaleForMappingEmToPixels(&font, static_cast<float>(pixelSize));
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&font, &ascent, &descent, &lineGap);
  atlas->ascent_ = static_cast<float>(ascent) * scale;
  atlas->descent_ = static_cast<float>(descent) * scale;
  atlas->lineGap_ = static_cast<float>(lineGap) * scale;
  atlas->width_ = width;
  atlas->height_ = height;
  // stb writes the top row first; sprites and GL textures start at the bottom.
  atlas->coverage_.resize(pixels.size());
  for (int y = 0; y < height; ++y)
    std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(y) * width, width,
                atlas->coverage_.begin() + static_cast<std::ptrdiff_t>(height - 1 - y) * width);
  const glm::vec2 size(static_cast<float>(width), static_cast<float>(height));
  for (std::size_t i = 0; i < codePoints.size(); ++i) {
    const stbtt_packedchar& p = packed[i];
    Glyph g;
    // stb measures y downwards from the baseline, so the signs flip and top and bottom trade
    // places: yoff -10 and yoff2 2 become a box from -2 to 10.
    g.quadMin = {p.xoff, -p.yoff2};
    g.quadMax = {p.xoff2, -p.yoff};
    // The rows were flipped, so v is counted from the other end: in a 256 high atlas, rows 10 to
    // 30 become v 226/256 to 246/256.
    g.uvMin = glm::vec2(p.x0, size.y - p.y1) / size;
    g.uvMax = glm::vec2(p.x1, size.y - p.y0) / size;
    g.advance = p.xadvance;
    // A glyph with no outline, such as the space, gets equal corners, so layout makes no quad for
    // it while its advance still moves the pen.
    if (stbtt_IsGlyphEmpty(&font, stbtt_FindGlyphIndex(&font, codePoints[i]))) g.quadMin = g.quadMax = {};
    atlas->glyphs_.emplace(static_cast<char32_t>(codePoints[i]), g);
  }
  atlas->id_ = NextId();
  return atlas;
}

// The pointer leads into the atlas's own table, which does not change after Bake, so it holds as
// long as the atlas does.
const Glyph* GlyphAtlas::Find(char32_t codePoint) const {
  auto it = glyphs_.find(codePoint);
  return it == glyphs_.end() ? nullptr : &it->second;
}

}  // namespace engine::ui_draw
