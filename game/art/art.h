// The game's art, made by code: one call registers every mesh, material and
// sprite the level scenes and the interface name (the names are in
// art_names.h and the content files).
//
// Call once after the content is loaded and before the first scene is built
// (or drawn); calling again registers everything anew. Main thread only.
// Takes a few tens of milliseconds, most of it drawing the icons.
#pragma once

#include "game/core/content.h"

namespace game {

void RegisterArt(const GameContent& content);

}  // namespace game
