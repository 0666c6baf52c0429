// Timer: the countdown of the first phase.
//
// Shows the remaining time as "mm:ss", ticks once a second after the level
// starts, shows the half-time notice and shakes during the last ten seconds.
// When the time is up, or the countdown was stopped, it hands the level over
// to the second phase at its next tick and switches itself off. Developer key
// Q stops it.
#pragma once

#include <string>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/text.h"

namespace game {

class Timer : public engine::Cloneable<Timer> {
 public:
  static engine::Ref<Timer> instance;

  engine::Ref<engine::ui::Text> timerText;
  engine::Ref<engine::ui::Text> halfTimeText;
  float baseTime = 0.0f;  // designer value; nothing reads it

  // Replaces the remaining time with the level's duration plus `extraTime`.
  void AddTime(float extraTime);
  void StartCountdown();
  void StopTimer() { _isTimerActive = false; }

  float RemainingDuration() const { return _remainingDuration; }
  bool IsTimerActive() const { return _isTimerActive; }

 protected:
  void OnCreate() override;
  void OnUpdate() override;

 private:
  void UpdateTime();
  engine::Routine Counter();
  engine::Routine HalfTime(float delay);
  engine::Routine LastSeconds(float delay);

  float _remainingDuration = 0.0f;
  bool _isTimerActive = false;
};

// "mm:ss" for a remaining time in seconds (seconds rounded half to even, 60 carried into the minutes).
std::string FormatCountdown(float remainingSeconds);

}  // namespace game
