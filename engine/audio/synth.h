// Sample synthesis: tones, noise, envelopes and pitch, as mono float samples
// in -1..1 at kSampleRate. Sounds are made once at start-up from these, as the
// art is; nothing here touches the audio device.
//
// Deterministic: the noise comes from its own seeded sequence, never from the
// game's random generator, so making sounds (or not, without a device) leaves
// a run's random numbers as they were.
#pragma once

#include <cstdint>
#include <vector>

namespace engine::audio::synth {

inline constexpr int kSampleRate = 44100;

using Samples = std::vector<float>;

enum class Wave { Sine, Triangle, SoftSquare };

// Linear attack, then an exponential fall that reaches about -60 dB at the end; `attack` in seconds
// (a few ms keeps an onset from clicking).
struct Envelope {
  float attack = 0.004f;
  float hold = 0.0f;   // seconds at full level after the attack
  float curve = 6.9f;  // steepness of the fall: 6.9 = -60 dB over the rest of the sound
};

struct Tone {
  Wave wave = Wave::Sine;
  float fromHz = 440.0f;
  float toHz = 440.0f;  // glides exponentially from fromHz
  float seconds = 0.1f;
  float gain = 0.5f;
  Envelope envelope;
  float overtone = 0.0f;  // level of the octave above, for a brighter timbre
};

struct Noise {
  float seconds = 0.2f;
  float gain = 0.3f;
  float lowpassHz = 2000.0f;  // one-pole low-pass: lower is duller and softer
  Envelope envelope;
  std::uint32_t seed = 1;
};

// Samples for a duration in seconds (at least 1).
int SampleCount(float seconds);
// `hz` moved by `semitones` (12 = one octave).
float Pitch(float hz, float semitones);
// The envelope's level at sample i of n.
float EnvelopeAt(const Envelope& e, int i, int n);

Samples Make(const Tone& tone);
Samples Make(const Noise& noise);
// Adds `src` into `dst` from `atSeconds` on, scaled by `gain`; `dst` grows as needed.
void MixInto(Samples& dst, const Samples& src, float atSeconds, float gain = 1.0f);
// Mixes into a loop of fixed length: what runs past the end wraps to the start, so the loop repeats seamlessly.
void MixIntoLoop(Samples& loop, const Samples& src, float atSeconds, float gain = 1.0f);
// Scales so that the loudest sample is `peak` (silence stays silence).
void Normalize(Samples& s, float peak);
// Short linear fades at both ends, against clicks where a sound starts or is cut.
void FadeEdges(Samples& s, float seconds);

}  // namespace engine::audio::synth
