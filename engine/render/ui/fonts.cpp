#include "engine/render/ui/fonts.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <memory>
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

// Bakes started ahead of the frame that draws them; kept on the main thread.
struct PendingBake {
  std::string font;
  LoadedFont* loaded = nullptr;
  int size = 0;
  std::string error;
  std::future<std::unique_ptr<GlyphAtlas>> atlas;
};

std::vector<std::unique_ptr<PendingBake>>& Pending() {
  // The fonts first: statics go in reverse order, so a bake still running at exit is waited for while the
  // font file it reads is still there.
  Fonts();
  static std::vector<std::unique_ptr<PendingBake>> pending;
  return pending;
}

// Waits for every bake in flight and keeps what it made.
void KeepPending() {
  auto& pending = Pending();
  if (pending.empty()) return;
  for (auto& p : pending) {
    auto atlas = p->atlas.get();
    if (p->loaded->usable) Keep(p->font, *p->loaded, p->size, std::move(atlas), p->error);
  }
  pending.clear();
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
  KeepPending();
  LoadedFont& loaded = Loaded(font);
  if (!loaded.usable) return nullptr;
  const int size = AtlasPixelSize(pixelSize);
  if (auto it = loaded.atlases.find(size); it != loaded.atlases.end()) return it->second.get();
  std::string error;
  auto atlas = GlyphAtlas::Bake(loaded.file, size, error);
  return Keep(font, loaded, size, std::move(atlas), error);
}

void StartAtlases(const std::vector<AtlasRequest>& wanted) {
  auto& pending = Pending();
  for (const AtlasRequest& r : wanted) {
    LoadedFont& loaded = Loaded(r.font);
    const int size = AtlasPixelSize(r.pixelSize);
    if (!loaded.usable || loaded.atlases.count(size)) continue;
    bool queued = false;
    for (const auto& p : pending) queued = queued || (p->loaded == &loaded && p->size == size);
    if (queued) continue;
    auto bake = std::make_unique<PendingBake>();
    bake->font = std::string(r.font);
    bake->loaded = &loaded;
    bake->size = size;
    // Baking reads only the font file, which stays as loaded, and writes only its own atlas.
    PendingBake* b = bake.get();
    b->atlas = std::async(std::launch::async, [b] { return GlyphAtlas::Bake(b->loaded->file, b->size, b->error); });
    pending.push_back(std::move(bake));
  }
}

void PrepareAtlases(const std::vector<AtlasRequest>& wanted) {
  StartAtlases(wanted);
  KeepPending();
}

int BakedAtlasCount() { return Baked(); }

}  // namespace engine::ui_draw
