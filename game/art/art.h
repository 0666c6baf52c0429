// The game's art, made by code: one call registers every mesh, material and
// sprite the level scenes and the interface name (the names are in
// art_names.h and the content files).
//
// Call once after the content is loaded and before the first scene is built
// (or drawn); calling again registers everything anew. Main thread only:
// the pictures and meshes are made on worker threads (art_jobs.h) and
// registered from the calling thread, in a fixed order. Most of the time goes
// into drawing the icons, which the icon cache keeps between runs.
#pragma once

#include <memory>

#include "game/art/art_jobs.h"
#include "game/core/content.h"

namespace game {

// Registers what the workers need (materials, primitive meshes) and starts them on the rest; Finish() on
// the answer registers the rest. `content` must outlive it.
std::unique_ptr<art::ArtJobs> StartArt(const GameContent& content);
// StartArt and Finish at once.
void RegisterArt(const GameContent& content);

}  // namespace game
