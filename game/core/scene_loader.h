// SceneLoader: the only behaviour of the boot scene. Chooses the level scene
// from the saved level counter and loads it; the game never comes back here.
#pragma once

#include "engine/scene/component.h"

namespace game {

class SceneLoader : public engine::Cloneable<SceneLoader> {
 public:
  int sceneOffset = 0;  // designer value; nothing reads it

 protected:
  void OnStart() override;
};

// Carries one designer number; nothing reads it.
class LevelScenesDataSO : public engine::Cloneable<LevelScenesDataSO> {
 public:
  int levelOffset = 0;
};

}  // namespace game
