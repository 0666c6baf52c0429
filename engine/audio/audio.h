// Sound effects and music on SDL2_mixer: the output device, sounds made from
// samples, one looping music channel, a master mute.
//
// Every call is safe before Open, after Close, without a device and after the
// device went away: the game then plays in silence. Failing to open, and a
// device lost mid-game (SDL_AUDIODEVICEREMOVED), each give one log line and
// nothing else. Playing allocates nothing: sounds are converted to the
// device's format once, when added. Main thread only (SDL_mixer mixes on its
// own thread; this module hands it prepared sounds and nothing more).
#pragma once

#include <string>

#include "engine/audio/synth.h"

namespace engine::audio {

using SoundId = int;
inline constexpr SoundId kNoSound = -1;

struct DeviceOptions {
  // SDL audio driver to ask for ("dummy", "disk"; empty: SDL's own choice). An SDL_AUDIODRIVER set in the
  // environment wins over it, so a test can ask for "disk".
  std::string driver;
  int bufferFrames = 1024;  // about 23 ms at 44.1 kHz
  int voices = 24;          // sounds that can sound at once, music included
};

// Opens the output: 44.1 kHz, 16-bit stereo. False (one log line) when there is no device.
bool Open(const DeviceOptions& options = {});
// Stops everything and frees every sound; their ids are no longer valid.
void Close();
// Open and not lost.
bool IsOpen();
// Sample frames mixed since Open (what the device was handed, silence included). Safe from any thread.
long long MixedFrames();

// Turns mono samples (kSampleRate) into a sound; kNoSound while the device is not open.
SoundId AddSound(const synth::Samples& mono);
// Starts a sound once at `volume` 0..1; with every voice busy the oldest effect gives way. Nothing while muted.
void Play(SoundId sound, float volume = 1.0f);
// Loops `sound` on the music channel at `volume`, fading over `fadeSeconds` from what played before.
void PlayLoop(SoundId sound, float volume, float fadeSeconds);
void StopLoop(float fadeSeconds);

// Master mute: silences what is playing at once and refuses new sounds until unmuted.
void SetMuted(bool muted);
bool Muted();

}  // namespace engine::audio
