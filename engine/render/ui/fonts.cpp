#include "engine/render/ui/fonts.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <future>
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

int& Baked() {
  static int count = 0;
  return count;
}

std::string Shown(std::string_view font) { return font.empty() ? std::string(kDefaultFontFile) : std::string(font); }

LoadedFont Load(std::string_view font);

LoadedFont& Loaded(std::string_view font) {
  auto& fonts = Fonts();
  auto it = fonts.find(font);
  if (it == fonts.end()) it = fonts.emplace(std::string(font), Load(font)).first;
  return it->second;
}

// Keeps a freshly baked atlas, or turns a failed bake into the font's one warning.
const GlyphAtlas* Keep(std::string_view font, LoadedFont& loaded, int size, std::unique_ptr<GlyphAtlas> atlas,
                       const std::string& error) {
  if (!atlas) {
    log::Warn("ui", "font \"" + Shown(font) + "\": " + error + "; its text is not drawn");
    loaded.usable = false;  // one warning; atlases baked before stay valid for those holding them
    return nullptr;
  }
  ++Baked();
  return (loaded.atlases[size] = std::move(atlas)).get();
}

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
  LoadedFont& loaded = Loaded(font);
  if (!loaded.usable) return nullptr;
  const int size = AtlasPixelSize(pixelSize);
  if (auto it = loaded.atlases.find(size); it != loaded.atlases.end()) return it->second.get();
  std::string error;
  auto atlas = GlyphAtlas::Bake(loaded.file, size, error);
  return Keep(font, loaded, size, std::move(atlas), error);
}

void PrepareAtlases(const std::vector<AtlasRequest>& wanted) {
  struct Job {
    std::string_view font;
    LoadedFont* loaded;
    int size;
    std::string error;
    std::future<std::unique_ptr<GlyphAtlas>> atlas;
  };
  std::vector<Job> jobs;
  for (const AtlasRequest& r : wanted) {
    LoadedFont& loaded = Loaded(r.font);
    const int size = AtlasPixelSize(r.pixelSize);
    if (!loaded.usable || loaded.atlases.count(size)) continue;
    bool queued = false;
    for (const Job& j : jobs) queued = queued || (j.loaded == &loaded && j.size == size);
    if (!queued) jobs.push_back({r.font, &loaded, size, {}, {}});
  }
  if (jobs.size() < 2) return;  // one atlas is baked where it is first drawn, as before
  // Baking reads only the font file and writes only its own atlas.
  for (Job& j : jobs)
    j.atlas = std::async(std::launch::async, [&j] { return GlyphAtlas::Bake(j.loaded->file, j.size, j.error); });
  for (Job& j : jobs) {
    auto atlas = j.atlas.get();
    if (j.loaded->usable) Keep(j.font, *j.loaded, j.size, std::move(atlas), j.error);
  }
}

int BakedAtlasCount() { return Baked(); }

}  // namespace engine::ui_draw
