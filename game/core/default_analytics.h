// The three level events the publisher's analytics receives. Fire and forget:
// they go to the engine's analytics file and return nothing.
#pragma once

namespace game::DefaultAnalytics {

// levelId: the 1-based level number.
void LevelStarted(int levelId);
// Both report the level most recently started (0 when none was).
void LevelCompleted();
void LevelFailed();

}  // namespace game::DefaultAnalytics
