#include "engine/render/ui/fonts.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "engine/core/log.h"
#include "engine/render/ui/font_files.h"

namespace engine::ui_draw {
namespace {

struct LoadedFont {
  bool usable = false;
  std::vector<std::uint8_t> file;
  std::map<int, std::unique_ptr<GlyphAtlas>> atlases;
};

std::map<std::string, LoadedFont, std::less<>>& Fonts() {
  static std::map<std::string, LoadedFont, std::less<>> fonts;
  return fonts;
}

std::string Shown(std::string_view font) { return font.empty() ? std::string(kDefaultFontFile) : std::string(font); }

LoadedFont Load(std::string_view font) {
  LoadedFont out;
  const std::filesystem::path path = FindFontFile(font);
  if (path.empty()) {
    log::Warn("ui",
              "font \"" + Shown(font) + "\" not found (HOPSHOT_FONT_DIR, /usr/share/fonts); its text is not drawn");
    return out;
  }
  std::ifstream in(path, std::ios::binary);
  out.file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!in && !in.eof()) out.file.clear();
  out.usable = !out.file.empty();
  if (!out.usable) log::Warn("ui", "font file " + path.string() + " cannot be read; its text is not drawn");
  return out;
}

}  // namespace

int AtlasPixelSize(float pixelSize) {
  const float px = std::isfinite(pixelSize) ? std::clamp(pixelSize, 6.0f, 256.0f) : 6.0f;
  const int step = px <= 24.0f ? 2 : px <= 48.0f ? 4 : px <= 96.0f ? 8 : 16;
  return static_cast<int>(std::ceil(px / static_cast<float>(step))) * step;
}

const GlyphAtlas* FontAtlas(std::string_view font, float pixelSize) {
  auto& fonts = Fonts();
  auto it = fonts.find(font);
  if (it == fonts.end()) it = fonts.emplace(std::string(font), Load(font)).first;
  LoadedFont& loaded = it->second;
  if (!loaded.usable) return nullptr;
  const int size = AtlasPixelSize(pixelSize);
  auto& atlas = loaded.atlases[size];
  if (!atlas) {
    std::string error;
    atlas = GlyphAtlas::Bake(loaded.file, size, error);
    if (!atlas) {
      log::Warn("ui", "font \"" + Shown(font) + "\": " + error + "; its text is not drawn");
      loaded.usable = false;  // one warning; atlases baked before stay valid for those holding them
      loaded.atlases.erase(size);
      return nullptr;
    }
  }
  return atlas.get();
}

}  // namespace engine::ui_draw
