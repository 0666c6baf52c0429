// Fonts by name, baked on first use into glyph atlases and kept for the process.
//
// Text of any pixel size is drawn from the atlas of its size band (sizes are
// rounded up to a few steps, so a growing pop-up does not bake a new atlas
// every frame); the quads are scaled from the band to the wanted size. A font
// that cannot be found or read is one warning (per name) and draws nothing.
// Atlases live until the process ends, so their addresses stay valid. Called
// from the main thread only; the bakes themselves run on worker threads.
#pragma once

#include <string_view>
#include <vector>

#include "engine/render/ui/glyph_atlas.h"

namespace engine::ui_draw {

// The pixel size an atlas is baked at for text of `pixelSize` pixels (never smaller than it, within 6..256).
int AtlasPixelSize(float pixelSize);
// The atlas of `font` (font_files.h names; "" = the default font) for text of `pixelSize` pixels, or nullptr.
const GlyphAtlas* FontAtlas(std::string_view font, float pixelSize);

struct AtlasRequest {
  std::string_view font;
  float pixelSize;
};
// Starts baking every atlas of `wanted` not baked or baking yet, side by side on worker threads, and returns at
// once; FontAtlas and PrepareAtlases wait for them. Started before the scene is drawn, the bakes are done by
// the time the interface is.
void StartAtlases(const std::vector<AtlasRequest>& wanted);
// StartAtlases, then waits for every bake: a first frame with many text sizes waits for the slowest atlas,
// not for all of them in turn. FontAtlas gives them afterwards.
void PrepareAtlases(const std::vector<AtlasRequest>& wanted);
// How many atlases have been baked so far (by either call): a changed count means new sizes turned up.
int BakedAtlasCount();

}  // namespace engine::ui_draw
