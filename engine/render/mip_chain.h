// Mip levels of a bitmap made on the CPU, so a texture upload needs no driver
// blit. Each level is floor(half) of the one above in each direction (at least
// 1), as GL sizes them; a level texel is the area-weighted mean of the texels
// it covers, so odd and non-power-of-two sizes keep the picture's average and
// its last row and column. Channels are averaged as they are (straight alpha),
// like glGenerateMipmap. Safe on any thread.
#pragma once

#include <vector>

#include "engine/render/sprite_library.h"

namespace engine {

// The level below `level`; `level` itself when it is empty or already 1x1.
Bitmap HalveBitmap(const Bitmap& level);
// Levels 1 to the last 1x1 one (level 0 is `base` and is not copied); empty for an empty or 1x1 base.
std::vector<Bitmap> MipChain(const Bitmap& base);
// True when `levels` are the levels 1 and down of a `width` x `height` base, each the size GL expects.
bool MipChainFits(const std::vector<Bitmap>& levels, int width, int height);

}  // namespace engine
