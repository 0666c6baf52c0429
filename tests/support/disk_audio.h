// Sound tests on SDL's "disk" audio driver, which writes the mixed output to a
// file (16-bit stereo at 44.1 kHz here) in real time. A test asks for it in
// the environment, waits until the mixer has handed the device the stretch it
// wants to look at, closes the device and reads the file.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/audio/audio.h"

namespace testing_support {

inline constexpr long long kAudioRate = engine::audio::synth::kSampleRate;

// Points SDL at the disk driver writing to `file`; call before the device opens.
inline void UseDiskAudio(const std::filesystem::path& file) {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
}

// Waits (at most `limitSeconds` of wall time) until the mixer has mixed `frames` sample frames.
inline bool WaitMixed(long long frames, double limitSeconds = 20.0) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
  while (engine::audio::MixedFrames() < frames) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// The left channel of the file, -1..1.
inline std::vector<float> ReadDiskAudio(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<float> left;
  std::int16_t frame[2];
  while (in.read(reinterpret_cast<char*>(frame), sizeof frame)) left.push_back(frame[0] / 32768.0f);
  return left;
}

// Root-mean-square level of frames [from, to), clamped to the recording.
inline float Rms(const std::vector<float>& s, long long from, long long to) {
  from = std::max(0LL, from);
  to = std::min(static_cast<long long>(s.size()), to);
  if (to <= from) return 0.0f;
  double sum = 0.0;
  for (long long i = from; i < to; ++i)
    sum += static_cast<double>(s[static_cast<std::size_t>(i)]) * s[static_cast<std::size_t>(i)];
  return static_cast<float>(std::sqrt(sum / static_cast<double>(to - from)));
}

// The loudest 10 ms stretch within [from, to).
inline float LoudestRms(const std::vector<float>& s, long long from, long long to) {
  constexpr long long kWindow = kAudioRate / 100;
  float loudest = 0.0f;
  for (long long at = std::max(0LL, from); at + kWindow <= to; at += kWindow / 2)
    loudest = std::max(loudest, Rms(s, at, at + kWindow));
  return loudest;
}

inline bool AllSilent(const std::vector<float>& s) {
  for (float v : s)
    if (v != 0.0f) return false;
  return true;
}

}  // namespace testing_support
