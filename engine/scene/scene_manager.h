// The build's scene list and the loading of scenes by build index.
//
// A scene is made by its builder function, which creates every object and
// component (no hooks run while it builds). LoadScene only records the
// request; the runtime applies it at the end of the frame, unloading the old
// scene (its OnDisable and OnDestroy hooks run, every Ref into it reads empty)
// and awakening the new one.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/scene.h"

namespace engine {

struct SceneDefinition {
  std::string name;
  std::function<void(Scene&)> build;
};

class SceneManager {
 public:
  explicit SceneManager(std::vector<SceneDefinition> buildList);
  ~SceneManager();

  int SceneCount() const { return static_cast<int>(buildList_.size()); }
  // Asks for the scene with this build index at the end of the frame; the last request wins.
  // An index outside the build list is refused with a log line.
  void LoadScene(int buildIndex);
  // Loads the requested scene now; the runtime calls it at the end of a frame. Answers whether a scene was loaded.
  bool ApplyPendingLoad();
  bool HasPendingLoad() const { return pending_ >= 0; }

  // Runs after a scene's builder and before its hooks (the navigation bake uses it).
  void SetBuiltHook(std::function<void(Scene&)> hook) { builtHook_ = std::move(hook); }

  Scene* ActiveScene() const { return active_.get(); }
  // -1 before the first scene is loaded.
  int ActiveBuildIndex() const { return active_ ? active_->BuildIndex() : -1; }
  // Incremented by every load, so a caller can tell that a scene changed.
  int LoadCount() const { return loadCount_; }

 private:
  std::vector<SceneDefinition> buildList_;
  std::unique_ptr<Scene> active_;
  std::function<void(Scene&)> builtHook_;
  int pending_ = -1;
  int loadCount_ = 0;
};

// The scene manager of the running game, for behaviours (nullptr outside a run).
SceneManager* Scenes();
void SetCurrentSceneManager(SceneManager* manager);

}  // namespace engine
