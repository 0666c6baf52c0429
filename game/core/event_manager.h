// The game's six event channels. They live for the whole process and belong
// to no scene, so a listener on a scene object removes itself when the object
// becomes inactive.
#pragma once

#include "engine/core/event_channel.h"

namespace game {

struct EventManager {
  static engine::EventChannel<> LevelStarted;   // the player started the level
  static engine::EventChannel<> LevelEnded;     // nothing sends it yet
  static engine::EventChannel<> OnPointerDown;  // the touch area went down
  static engine::EventChannel<> OnPointerDrag;
  static engine::EventChannel<> OnPointerUp;
  static engine::EventChannel<int> SizeUp;  // nothing sends it yet
};

}  // namespace game
