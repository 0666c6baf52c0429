// Everything the game reads at start-up and keeps for the process: the
// content's data assets and the pools made from its templates.
#pragma once

#include <filesystem>
#include <memory>

#include "game/core/content.h"
#include "game/core/pool_object.h"

namespace game {

struct GameData {
  std::unique_ptr<GameContent> content;
  PoolObject particlePool;
  PoolObject deathParticlePool;
  PoolObject powerOnUiPool;
};

// Reads and checks the content folder and resolves its template names. Throws ContentError.
std::unique_ptr<GameData> LoadGameData(const std::filesystem::path& contentRoot);

}  // namespace game
