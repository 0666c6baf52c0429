/*
 * Holds ready-made mip chains by sprite name, each stamped with the revision the sprite has when
 * KeepSpriteMips runs, so a sprite has to be registered before its chain is kept.
 */
#include "engine/render/sprite_mips.h"

#include <map>

#include "engine/render/mip_chain.h"

namespace engine {
namespace {

struct Kept {
  std::uint64_t revision = 0;
  std::vector<Bitmap> levels;
};

std::map<std::string, Kept, std::less<>>& Store() {
  static std::map<std::string, Kept, std::less<>> store;
  return store;
}

}  // namespace

void KeepSpriteMips(std::string_view name, std::vector<Bitmap> levels) {
  const std::uint64_t revision = SpriteRevision(name);
  if (revision == 0) return;
  Store().insert_or_assign(std::string(name), Kept{revision, std::move(levels)});
}

std::vector<Bitmap> TakeSpriteMips(std::string_view name, std::uint64_t revision, const Bitmap& base) {
  auto& store = Store();
  auto it = store.find(name);
  if (it == store.end()) return {};
  // Moved out first because the erase destroys the entry; a chain that fails the check below is
  // freed with this local.
  Kept kept = std::move(it->second);
  store.erase(it);
  if (kept.revision != revision || !MipChainFits(kept.levels, base.width, base.height)) return {};
  return std::move(kept.levels);
}

void ClearSpriteMips() { Store().clear(); }

}  // namespace engine
