/*
 * Owns the active scene and replaces it on request: LoadScene stores an index, and
 * ApplyPendingLoad unloads the old scene, then builds and awakens the new one.
 */
#include "engine/scene/scene_manager.h"

#include "engine/core/log.h"

namespace engine {
namespace {
SceneManager* g_current = nullptr;
}

SceneManager* Scenes() { return g_current; }
void SetCurrentSceneManager(SceneManager* manager) { g_current = manager; }

SceneManager::SceneManager(std::vector<SceneDefinition> buildList) : buildList_(std::move(buildList)) {}

SceneManager::~SceneManager() {
  // Cleared first, so hooks run by the scene's unloading get nullptr from Scenes().
  if (g_current == this) g_current = nullptr;
  active_.reset();
}

void SceneManager::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= SceneCount()) {
    log::Error("scene", "cannot load scene " + std::to_string(buildIndex) + ": the build has " +
                            std::to_string(SceneCount()) + " scenes");
    return;
  }
  pending_ = buildIndex;
}

bool SceneManager::ApplyPendingLoad() {
  if (pending_ < 0) return false;
  const int index = pending_;
  // Reset before any hook or builder runs, so a LoadScene call made by one is kept for the next
  // ApplyPendingLoad.
  pending_ = -1;
  if (active_) {
    active_->Unload();
    active_.reset();
  }
  const SceneDefinition& def = buildList_[static_cast<std::size_t>(index)];
  active_ = std::make_unique<Scene>(def.name, index);
  ++loadCount_;
  if (def.build) def.build(*active_);
  if (builtHook_) builtHook_(*active_);
  active_->Awaken();
  return true;
}

}  // namespace engine
