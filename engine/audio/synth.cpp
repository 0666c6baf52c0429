/*
 * Builds sounds as float samples in memory. Each Make turns a duration into a sample count, shapes
 * an oscillator or filtered noise with EnvelopeAt one sample at a time, and ends by fading both
 * edges. MixInto and MixIntoLoop can then layer the results into a longer buffer. No state
 * outlives a call, so equal inputs give equal samples.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>

namespace engine::audio::synth {
namespace {

constexpr float kTwoPi = 6.28318530718f;

float Oscillator(Wave wave, float phase) {
  switch (wave) {
    case Wave::Sine:
      return std::sin(kTwoPi * phase);
    case Wave::Triangle:
      return 4.0f * std::fabs(phase - 0.5f) - 1.0f;
    case Wave::SoftSquare:
      // A square with rounded edges: tanh of a loud sine, far milder than a true square.
      return std::tanh(3.0f * std::sin(kTwoPi * phase)) / std::tanh(3.0f);
  }
  return 0.0f;
}

// A xorshift step: a zero state would stay zero forever, which is why Make replaces seed 0 with 1.
std::uint32_t NextNoise(std::uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

}  // namespace

int SampleCount(float seconds) {
  return std::max(1, static_cast<int>(std::lround(seconds * static_cast<float>(kSampleRate))));
}

float Pitch(float hz, float semitones) { return hz * std::exp2(semitones / 12.0f); }

float EnvelopeAt(const Envelope& e, int i, int n) {
  const float t = static_cast<float>(i) / static_cast<float>(kSampleRate);
  if (e.attack > 0.0f && t < e.attack) return t / e.attack;
  const float fallStart = e.attack + e.hold;
  if (t < fallStart) return 1.0f;
  const float total = static_cast<float>(n) / static_cast<float>(kSampleRate);
  // The floor keeps the divisor above zero when attack and hold fill the whole sound.
  const float rest = std::max(total - fallStart, 1e-4f);
  return std::exp(-e.curve * (t - fallStart) / rest);
}

Samples Make(const Tone& tone) {
  const int n = SampleCount(tone.seconds);
  Samples out(static_cast<std::size_t>(n));
  // The glide as a per-sample factor: exponential in pitch, without a pow per sample.
  const double glide = std::pow(static_cast<double>(tone.toHz) / std::max(tone.fromHz, 1.0f), 1.0 / n);
  double hzNow = tone.fromHz;
  float phase = 0.0f, phase2 = 0.0f;
  for (int i = 0; i < n; ++i) {
    const auto hz = static_cast<float>(hzNow);
    hzNow *= glide;
    float v = Oscillator(tone.wave, phase);
    if (tone.overtone > 0.0f) v = (v + tone.overtone * std::sin(kTwoPi * phase2)) / (1.0f + tone.overtone);
    out[static_cast<std::size_t>(i)] = tone.gain * EnvelopeAt(tone.envelope, i, n) * v;
    // Adding up the phase step by step keeps the wave continuous while the pitch glides; wrapping
    // it preserves float precision and the range Oscillator needs.
    phase += hz / kSampleRate;
    phase -= std::floor(phase);
    phase2 += 2.0f * hz / kSampleRate;
    phase2 -= std::floor(phase2);
  }
  FadeEdges(out, 0.002f);
  return out;
}

Samples Make(const Noise& noise) {
  const int n = SampleCount(noise.seconds);
  Samples out(static_cast<std::size_t>(n));
  std::uint32_t state = noise.seed ? noise.seed : 1u;
  const float alpha = 1.0f - std::exp(-kTwoPi * noise.lowpassHz / kSampleRate);
  float low = 0.0f;
  for (int i = 0; i < n; ++i) {
    // The top 24 bits fit a float exactly; dividing by 2^23 and subtracting 1 gives -1 up to just
    // below 1.
    const float white = static_cast<float>(NextNoise(state) >> 8) / static_cast<float>(1u << 23) - 1.0f;
    low += alpha * (white - low);
    out[static_cast<std::size_t>(i)] = noise.gain * EnvelopeAt(noise.envelope, i, n) * low;
  }
  // A one-pole filter takes level away with the highs; give it back so `gain` means about the same at any cut-off.
  Normalize(out, noise.gain);
  FadeEdges(out, 0.002f);
  return out;
}

void MixInto(Samples& dst, const Samples& src, float atSeconds, float gain) {
  const std::size_t at = static_cast<std::size_t>(std::max(0L, std::lround(atSeconds * kSampleRate)));
  if (dst.size() < at + src.size()) dst.resize(at + src.size(), 0.0f);
  for (std::size_t i = 0; i < src.size(); ++i) dst[at + i] += gain * src[i];
}

void MixIntoLoop(Samples& loop, const Samples& src, float atSeconds, float gain) {
  if (loop.empty()) return;
  const std::size_t at = static_cast<std::size_t>(std::max(0L, std::lround(atSeconds * kSampleRate)));
  // In a 100-sample loop, 20 samples placed at 90 fill 90 to 99 and then 0 to 9.
  for (std::size_t i = 0; i < src.size(); ++i) loop[(at + i) % loop.size()] += gain * src[i];
}

void Normalize(Samples& s, float peak) {
  float loudest = 0.0f;
  for (float v : s) loudest = std::max(loudest, std::fabs(v));
  if (loudest <= 0.0f) return;
  const float scale = peak / loudest;
  for (float& v : s) v *= scale;
}

void FadeEdges(Samples& s, float seconds) {
  // Capped at half the length so the two fades never overlap; a single sample gives n = 0 and is
  // left alone.
  const std::size_t n = std::min(s.size() / 2, static_cast<std::size_t>(seconds * kSampleRate));
  for (std::size_t i = 0; i < n; ++i) {
    const float k = static_cast<float>(i) / static_cast<float>(n);
    s[i] *= k;
    s[s.size() - 1 - i] *= k;
  }
}

}  // namespace engine::audio::synth
