/*
 * Shrinks a bitmap by area averaging, one level at a time. AxisTaps works out which source columns
 * and rows each smaller texel covers; HalveBitmap applies those weights down the rows first, then
 * across, and rounds once at the end. MipChain feeds each result into the next halving until 1x1,
 * and MipChainFits repeats the same size rule to check a finished list.
 */
#include "engine/render/mip_chain.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace engine {
namespace {

struct Tap {
  int index;
  float weight;
};

// For every destination texel along one axis, the source texels under it and their shares of its area.
std::vector<std::vector<Tap>> AxisTaps(int source, int destination) {
  std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(destination));
  // For 5 source texels over 2, scale is 2.5: the first texel takes 0, 1 and half of 2 (weights
  // 0.4, 0.4, 0.2), the second takes the other half of 2 with 3 and 4.
  const double scale = static_cast<double>(source) / destination;
  for (int d = 0; d < destination; ++d) {
    const double from = d * scale, to = (d + 1) * scale;
    for (int s = static_cast<int>(std::floor(from)); s < source && s < to; ++s) {
      const double covered = std::min<double>(s + 1, to) - std::max<double>(s, from);
      if (covered > 1e-9) taps[static_cast<std::size_t>(d)].push_back({s, static_cast<float>(covered / scale)});
    }
  }
  return taps;
}

// The product is taken in size_t, since width * height * 4 could overflow an int.
bool Usable(const Bitmap& b) {
  return b.width > 0 && b.height > 0 && b.rgba.size() == static_cast<std::size_t>(b.width) * b.height * 4;
}

}  // namespace

Bitmap HalveBitmap(const Bitmap& level) {
  if (!Usable(level) || (level.width == 1 && level.height == 1)) return level;
  Bitmap next(std::max(1, level.width / 2), std::max(1, level.height / 2));
  const auto across = AxisTaps(level.width, next.width);
  const auto down = AxisTaps(level.height, next.height);
  const std::size_t rowFloats = static_cast<std::size_t>(level.width) * 4;
  std::vector<float> row(rowFloats);
  for (int y = 0; y < next.height; ++y) {
    // The source rows under this destination row, blended first; then each texel across.
    std::fill(row.begin(), row.end(), 0.0f);
    for (const Tap& ty : down[static_cast<std::size_t>(y)]) {
      const std::uint8_t* src = level.At(0, ty.index);
      for (std::size_t i = 0; i < rowFloats; ++i) row[i] += ty.weight * src[i];
    }
    for (int x = 0; x < next.width; ++x) {
      float sum[4] = {0, 0, 0, 0};
      for (const Tap& tx : across[static_cast<std::size_t>(x)])
        for (int c = 0; c < 4; ++c) sum[c] += tx.weight * row[static_cast<std::size_t>(tx.index) * 4 + c];
      std::uint8_t* out = next.At(x, y);
      for (int c = 0; c < 4; ++c)
        out[c] = static_cast<std::uint8_t>(std::clamp(std::floor(sum[c] + 0.5f), 0.0f, 255.0f));
    }
  }
  return next;
}

std::vector<Bitmap> MipChain(const Bitmap& base) {
  std::vector<Bitmap> levels;
  if (!Usable(base)) return levels;
  // Room for one more than needed: 5x3 gives bit_width 3, and the levels are 2x1 and 1x1.
  levels.reserve(static_cast<std::size_t>(std::bit_width(static_cast<unsigned>(std::max(base.width, base.height)))));
  for (const Bitmap* above = &base; above->width > 1 || above->height > 1; above = &levels.back())
    levels.push_back(HalveBitmap(*above));
  return levels;
}

// An empty list fits only a 1x1 base, and a level after 1x1 is refused.
bool MipChainFits(const std::vector<Bitmap>& levels, int width, int height) {
  for (const Bitmap& level : levels) {
    if (width == 1 && height == 1) return false;
    width = std::max(1, width / 2);
    height = std::max(1, height / 2);
    if (level.width != width || level.height != height || !Usable(level)) return false;
  }
  return width == 1 && height == 1;
}

}  // namespace engine
