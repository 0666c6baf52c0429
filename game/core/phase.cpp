/*
 * Derives the phase afresh from the scene's singletons at each call. The order of the tests
 * decides: an open end panel gives "end" even while the second phase is running.
 */
#include "game/core/phase.h"

#include "game/core/game_manager.h"
#include "game/level/level_display.h"
#include "game/level/timer.h"
#include "game/ui/canvas_manager.h"

namespace game {

std::string CurrentPhase() {
  if (!GameManager::instance) return "boot";
  if (const CanvasManager* c = CanvasManager::instance.Get();
      c && c->endGamePanel && c->endGamePanel->ActiveInHierarchy())
    return "end";
  const LevelDisplay* level = LevelDisplay::instance.Get();
  if (!level || !level->IsStarted()) return "start";
  if (level->IsInSecondPhase()) return "second";
  const Timer* timer = Timer::instance.Get();
  // A missing timer also counts as handover.
  return timer && timer->gameObject().ActiveInHierarchy() ? "first" : "handover";
}

}  // namespace game
