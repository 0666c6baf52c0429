// Vibration feedback: a medium-impact pulse through SDL2's haptic API when a
// device exists, nothing otherwise.
//
// Every call is safe before Init, after Shutdown and without a device; pulses
// are counted either way so tests can check the game asked for them. The
// player's switch (SetEnabled) turns pulses off: then none is sent or counted.
// Main thread only.
#pragma once

namespace engine::haptics {

// Asks for haptic device 0: it is opened for rumble by OpenNow or the first
// pulse, whichever comes first, so the start does not wait for it. Without one
// the game stays silent (one info log line at most, when the opening is tried).
void Init();
// Opens what Init asked for now (off the start's critical path: after the first frames); nothing otherwise.
void OpenNow();
void Shutdown();
// About 35 ms of rumble at about half strength; nothing while switched off.
void PulseMedium();
// The player's haptics switch (on at start).
void SetEnabled(bool enabled);
bool Enabled();
// Pulses requested since start or the last ResetCount.
int PulseCount();
void ResetCount();

}  // namespace engine::haptics
