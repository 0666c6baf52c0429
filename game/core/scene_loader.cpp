/*
 * Loads the level scene that LevelSceneFor picks from the saved level counter. CheckSavedLevel
 * runs before the read, so a negative counter is 0 by then.
 */
#include "game/core/scene_loader.h"

#include "engine/prefs/prefs.h"
#include "engine/scene/scene_manager.h"
#include "game/core/game_manager.h"
#include "game/core/prefs_keys.h"
#include "game/core/saved_progress.h"

namespace game {

void SceneLoader::OnStart() {
  engine::SceneManager* scenes = engine::Scenes();
  if (!scenes) return;
  CheckSavedLevel();
  const int saved = engine::prefs::GetInt(keys::kLevel, 0);
  const int target = LevelSceneFor(saved, scenes->SceneCount());
  if (target > 0) scenes->LoadScene(target);
}

}  // namespace game
