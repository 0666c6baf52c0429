// Pictures made from models, kept in a folder between runs so a launch after
// the first reads them instead of rasterising them again.
//
// An entry is stored under its name together with the key of what it was made
// from (Fingerprint: the mesh, colours, view and size, and kIconCacheVersion,
// raised whenever the rasteriser or the effects change what they draw), so
// changed art is made afresh. A file that cannot be read back (cut short,
// scrambled) is made again and rewritten, its fault reported in `damage` for
// the caller's one log line. Without a folder nothing is read or written.
// Any thread for different names; SetCacheFolder before the work starts.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/icon_raster.h"
#include "engine/render/mesh_data.h"
#include "engine/render/sprite_library.h"

namespace engine::icon {

inline constexpr std::uint32_t kIconCacheVersion = 1;

// Empty (the default): no cache.
void SetCacheFolder(std::filesystem::path folder);
const std::filesystem::path& CacheFolder();

// Adds what a picture is made from to a running 64-bit key.
class Fingerprint {
 public:
  Fingerprint();
  Fingerprint& Add(const void* bytes, std::size_t size);
  Fingerprint& Add(std::string_view text);
  Fingerprint& Add(float value) { return Add(&value, sizeof value); }
  Fingerprint& Add(int value) { return Add(&value, sizeof value); }
  Fingerprint& Add(const MeshData& mesh);
  Fingerprint& Add(const View& view);
  Fingerprint& Add(const std::vector<glm::vec4>& colors);
  std::uint64_t Value() const { return value_; }

 private:
  std::uint64_t value_;
};

struct Cached {
  std::vector<Bitmap> pictures;
  bool fromCache = false;
  std::string damage;  // empty, or why the stored file could not be used
};

// The pictures stored under `name` for `key`, else make()'s, which are then stored.
Cached MakeCached(std::string_view name, std::uint64_t key, const std::function<std::vector<Bitmap>()>& make);

}  // namespace engine::icon
