/*
 * Counts the first phase down in one-second steps and runs the notices that go with it. AddTime
 * sets the time and has to come before StartCountdown, which starts three routines: the counter
 * that ends the phase and two notices whose delays are fixed at that moment. StopTimer and the Q
 * key only clear a flag, which the counter reads between ticks.
 */
#include "game/level/timer.h"

#include <cmath>
#include <cstdio>

#include "engine/input/input.h"
#include "engine/tween/shake.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"
#include "game/core/game_manager.h"
#include "game/core/singleton.h"
#include "game/fx/sounds.h"
#include "game/level/level_display.h"
#include "game/ui/canvas_manager.h"

namespace game {

engine::Ref<Timer> Timer::instance;

std::string FormatCountdown(float remainingSeconds) {
  // A negative time (a negative time upgrade) reads as zero rather than as "-1:-1".
  const float r = std::max(remainingSeconds, 0.0f);
  int minutes = static_cast<int>(std::floor(r / 60.0f));
  int seconds = static_cast<int>(std::nearbyint(std::fmod(r, 60.0f)));  // default rounding: half to even
  // 119.7 splits into 1 minute and 59.7 seconds, which round to 60; the carry gives "02:00"
  // instead of "01:60".
  if (seconds == 60) {
    seconds = 0;
    ++minutes;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d", minutes, seconds);
  return text;
}

void Timer::OnCreate() { RegisterSingleton(instance, *this); }

void Timer::OnUpdate() {
  if (engine::input::GetKeyDown(engine::input::Key::Q)) _isTimerActive = false;
}

void Timer::AddTime(float extraTime) {
  const LevelDisplay* level = LevelDisplay::instance.Get();
  // Starts from the level's duration at every call, so calls do not add up: with 30 seconds,
  // passing 5 twice leaves 35, not 40. Without a level only extraTime remains.
  _remainingDuration = static_cast<float>(level ? level->levelDurationInSecond : 0) + extraTime;
  UpdateTime();
}

void Timer::UpdateTime() {
  if (timerText) timerText->text = FormatCountdown(_remainingDuration);
}

void Timer::StartCountdown() {
  _isTimerActive = true;
  const float duration = _remainingDuration;
  StartRoutine(Counter());
  // With no time left the counter has already ended the phase and switched this object off.
  if (!gameObject().ActiveInHierarchy()) return;
  // For 30 seconds the notice comes after 15 and the shake after 20.
  StartRoutine(HalfTime(duration * 0.5f));
  StartRoutine(LastSeconds(duration - 10.0f));
}

engine::Routine Timer::Counter() {
  while (_remainingDuration > 0.0f && _isTimerActive) {
    co_await engine::WaitSeconds{1.0f};
    // Whole steps let a fractional time run past zero: 2.5 takes three ticks and ends at -0.5,
    // which is shown as "00:00".
    _remainingDuration -= 1.0f;
    UpdateTime();
    if (_remainingDuration > 0.0f && _remainingDuration <= sounds::kCountdownTicks)
      sounds::Play(sounds::Cue::CountdownTick);
  }
  if (GameManager* gm = GameManager::instance.Get()) gm->ToNextPhase();
  // The notice runs on the canvas so it outlives this timer's object.
  if (CanvasManager* canvas = CanvasManager::instance.Get()) canvas->StartRoutine(canvas->TimeIsUp());
  // Comes last because this routine runs on the very object being switched off.
  gameObject().SetActive(false);
}

engine::Routine Timer::HalfTime(float delay) {
  co_await engine::WaitSeconds{delay};
  if (!halfTimeText) co_return;
  engine::Transform& notice = halfTimeText->transform();
  notice.gameObject().SetActive(true);
  namespace tw = engine::tween;
  // The steps run one after another; the notice ends at scale zero, so it is invisible although
  // its object stays active.
  tw::NewSequence(&notice, notice.gameObject().LifeToken())
      .Append(tw::ScaleTo(notice, glm::vec3(1.0f), 1.0f).From(glm::vec3(0.0f)))
      .Append(tw::ShakePosition(notice, {1.0f, glm::vec3(1.0f), 1, 90.0f, false, true}))
      .Append(tw::ScaleTo(notice, glm::vec3(0.0f), 1.0f));
}

engine::Routine Timer::LastSeconds(float delay) {
  co_await engine::WaitSeconds{delay};
  if (!timerText) co_return;
  engine::tween::ShakePosition(timerText->transform(), {10.0f, glm::vec3(7.0f), 20, 180.0f, false, false})
      .SetEase(engine::tween::Ease::Linear);
}

}  // namespace game
