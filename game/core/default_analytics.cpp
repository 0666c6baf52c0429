/*
 * Remembers the level number given at the start, so the completed and failed events carry it
 * without their callers passing it again.
 */
#include "game/core/default_analytics.h"

#include "engine/platform/analytics.h"

namespace game::DefaultAnalytics {
namespace {
int g_lastStarted = 0;
}

void LevelStarted(int levelId) {
  g_lastStarted = levelId;
  engine::analytics::Send("level_started", levelId);
}

void LevelCompleted() { engine::analytics::Send("level_completed", g_lastStarted); }

void LevelFailed() { engine::analytics::Send("level_failed", g_lastStarted); }

}  // namespace game::DefaultAnalytics
