// Mip chains made ahead for sprites: whoever draws a sprite off the main
// thread can make its chain there too (mip_chain.h) and leave it here when it
// registers the sprite; the texture cache takes it at upload instead of making
// it then. A chain is kept for one revision of its sprite and dropped once
// taken. Main thread only, like the sprite library.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/sprite_library.h"

namespace engine {

// Keeps `levels` (levels 1 and down) for the sprite's current revision; an unknown name is ignored.
void KeepSpriteMips(std::string_view name, std::vector<Bitmap> levels);
// The kept chain when it was made for `revision` and fits `base`; otherwise empty. Either way nothing stays kept.
std::vector<Bitmap> TakeSpriteMips(std::string_view name, std::uint64_t revision, const Bitmap& base);
void ClearSpriteMips();

}  // namespace engine
