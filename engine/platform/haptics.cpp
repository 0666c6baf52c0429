#include "engine/platform/haptics.h"

#include <SDL.h>

#include <string>

#include "engine/core/log.h"

namespace engine::haptics {
namespace {

constexpr const char* kModule = "haptics";
constexpr float kMediumStrength = 0.5f;
constexpr Uint32 kMediumMs = 35;

struct State {
  bool wanted = false;  // Init came, the device is not looked for yet
  bool tried = false;   // looked for since the last Shutdown
  bool subsystemUp = false;
  SDL_Haptic* device = nullptr;
  int pulses = 0;
  bool enabled = true;
};

State& state() {
  static State s;
  return s;
}

}  // namespace

void Init() {
  State& s = state();
  // SDL's haptic subsystem takes about 10 ms to come up: left until OpenNow or the first pulse.
  if (!s.tried) s.wanted = true;
}

void OpenNow() {
  State& s = state();
  if (!s.wanted) return;
  s.wanted = false;
  s.tried = true;
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
    log::Info(kModule, std::string("haptics unavailable: ") + SDL_GetError());
    return;
  }
  s.subsystemUp = true;
  if (SDL_NumHaptics() <= 0) {
    log::Info(kModule, "no haptic device; pulses are only counted");
    return;
  }
  s.device = SDL_HapticOpen(0);
  if (s.device && SDL_HapticRumbleSupported(s.device) == SDL_TRUE && SDL_HapticRumbleInit(s.device) == 0) return;
  log::Info(kModule, std::string("haptic device 0 cannot rumble: ") + SDL_GetError());
  if (s.device) SDL_HapticClose(s.device);
  s.device = nullptr;
}

void Shutdown() {
  State& s = state();
  s.wanted = s.tried = false;
  if (s.device) SDL_HapticClose(s.device);
  s.device = nullptr;
  if (s.subsystemUp) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
  s.subsystemUp = false;
}

void PulseMedium() {
  State& s = state();
  if (!s.enabled) return;
  ++s.pulses;
  OpenNow();
  // A failed rumble is not worth a log line per tap.
  if (s.device) SDL_HapticRumblePlay(s.device, kMediumStrength, kMediumMs);
}

void SetEnabled(bool enabled) {
  State& s = state();
  s.enabled = enabled;
  // A pulse already under way stops with the switch.
  if (!enabled && s.device) SDL_HapticRumbleStop(s.device);
}

bool Enabled() { return state().enabled; }

int PulseCount() { return state().pulses; }

void ResetCount() { state().pulses = 0; }

}  // namespace engine::haptics
