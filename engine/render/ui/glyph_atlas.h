// A glyph atlas: one font baked at one pixel size into a coverage image.
//
// Holds Latin-1, Latin Extended-A and the common typographic marks (dashes,
// curly quotes, ellipsis, euro, arrows) that the font has; any other code
// point is absent (Find answers nullptr) and text drawing skips it. Metrics
// are pixels at PixelSize() (the em size), y up from the baseline; the
// coverage rows run bottom to top like sprites. Immutable once baked.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

namespace engine::ui_draw {

struct Glyph {
  glm::vec2 quadMin{0.0f};  // corners of the glyph's box from the pen on the baseline (equal: blank, e.g. space)
  glm::vec2 quadMax{0.0f};
  glm::vec2 uvMin{0.0f};
  glm::vec2 uvMax{0.0f};
  float advance = 0.0f;  // pen move to the next glyph
};

class GlyphAtlas {
 public:
  // nullptr and an error when the bytes are no usable font.
  static std::unique_ptr<GlyphAtlas> Bake(const std::vector<std::uint8_t>& fontFile, int pixelSize, std::string& error);

  int PixelSize() const { return pixelSize_; }
  float Ascent() const { return ascent_; }
  float Descent() const { return descent_; }  // below the baseline: negative
  float LineHeight() const { return ascent_ - descent_ + lineGap_; }
  const Glyph* Find(char32_t codePoint) const;

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Width() * Height() bytes of coverage, bottom row first.
  const std::vector<std::uint8_t>& Coverage() const { return coverage_; }
  // Unique for the process, so textures made from an atlas can be keyed by it.
  std::uint64_t Id() const { return id_; }

 private:
  GlyphAtlas() = default;

  int pixelSize_ = 0;
  float ascent_ = 0.0f;
  float descent_ = 0.0f;
  float lineGap_ = 0.0f;
  std::unordered_map<char32_t, Glyph> glyphs_;
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> coverage_;
  std::uint64_t id_ = 0;
};

}  // namespace engine::ui_draw
