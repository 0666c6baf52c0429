/*
 * Turns the content folder into data the game can use. LoadGameData reads the content first, then
 * MakePool resolves each pool's template name against the template library. A name that is not
 * found stops loading with a ContentError listing the valid ones.
 */
#include "game/core/game_data.h"

#include "game/core/template_library.h"

namespace game {
namespace {

void MakePool(const GameContent& content, const PoolSpec& wanted, const char* field, PoolObject& pool) {
  engine::GameObject* tmpl = FindTemplate(wanted.templateName);
  if (!tmpl) {
    std::string known;
    for (const std::string& name : TemplateNames()) known += (known.empty() ? "" : ", ") + name;
    throw ContentError((content.root / "game.json").lexically_normal().string() + ": pools." + field +
                       ".template: no template is called \"" + wanted.templateName + "\"; use one of " + known);
  }
  // Only the template and the count are stored; no objects are built until SpawnPool is called.
  pool.poolObject = engine::Ref<engine::GameObject>(tmpl);
  pool.count = wanted.count;
}

}  // namespace

std::unique_ptr<GameData> LoadGameData(const std::filesystem::path& contentRoot) {
  auto data = std::make_unique<GameData>();
  data->content = LoadContent(contentRoot);
  MakePool(*data->content, data->content->particlePool, "particlePool", data->particlePool);
  MakePool(*data->content, data->content->deathParticlePool, "deathParticlePool", data->deathParticlePool);
  MakePool(*data->content, data->content->powerOnUiPool, "powerOnUiPool", data->powerOnUiPool);
  return data;
}

}  // namespace game
