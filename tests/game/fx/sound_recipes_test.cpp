// The sounds themselves: short, never clipped, no click at either end, and
// the combo's steps really rising; the music loops quiet and seamless.
#include "game/fx/sound_recipes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

namespace sounds = game::sounds;
namespace sy = engine::audio::synth;

float Peak(const sy::Samples& s) {
  float p = 0.0f;
  for (float v : s) p = std::max(p, std::fabs(v));
  return p;
}

// Upward zero crossings per second over the sound's first 40 ms: enough to order pitches.
float Crossings(const sy::Samples& s) {
  const std::size_t n = std::min<std::size_t>(s.size(), sy::kSampleRate / 25);
  int count = 0;
  for (std::size_t i = 1; i < n; ++i) count += s[i - 1] < 0.0f && s[i] >= 0.0f;
  return static_cast<float>(count);
}

TEST(SoundRecipes, EveryCueIsShortUnclippedAndStartsAndEndsWithoutAClick) {
  for (int c = 0; c < static_cast<int>(sounds::Cue::Count); ++c) {
    SCOPED_TRACE(c);
    const sy::Samples s = sounds::MakeCue(static_cast<sounds::Cue>(c), 0);
    ASSERT_FALSE(s.empty());
    EXPECT_LE(s.size(), static_cast<std::size_t>(1.5f * sy::kSampleRate)) << "short";
    EXPECT_GT(Peak(s), 0.2f) << "audible";
    EXPECT_LE(Peak(s), 0.75f) << "headroom left for the sounds it meets";
    EXPECT_LT(std::fabs(s.front()), 0.02f);
    EXPECT_LT(std::fabs(s.back()), 0.02f);
  }
}

TEST(SoundRecipes, ComboStepsRiseInPitch) {
  for (const sounds::Cue cue : {sounds::Cue::Pickup, sounds::Cue::Coin}) {
    SCOPED_TRACE(static_cast<int>(cue));
    for (int step = 1; step < sounds::kComboSteps; ++step)
      EXPECT_GT(Crossings(sounds::MakeCue(cue, step)), Crossings(sounds::MakeCue(cue, step - 1))) << step;
  }
}

TEST(SoundRecipes, MusicLoopsAreQuietSeamlessAndDifferPerPhase) {
  const sy::Samples first = sounds::MakeMusic(sounds::Music::FirstPhase);
  const sy::Samples second = sounds::MakeMusic(sounds::Music::SecondPhase);
  EXPECT_TRUE(sounds::MakeMusic(sounds::Music::None).empty());
  for (const sy::Samples* loop : {&first, &second}) {
    ASSERT_GT(loop->size(), static_cast<std::size_t>(5 * sy::kSampleRate));
    EXPECT_LE(loop->size(), static_cast<std::size_t>(10 * sy::kSampleRate));
    EXPECT_LE(Peak(*loop), 0.5f + 1e-4f);
    // Where the loop wraps, the step between the last sample and the first is no bigger than the loop's own steps.
    float largestStep = 0.0f;
    for (std::size_t i = 1; i < loop->size(); ++i)
      largestStep = std::max(largestStep, std::fabs((*loop)[i] - (*loop)[i - 1]));
    EXPECT_LE(std::fabs(loop->front() - loop->back()), largestStep);
  }
  EXPECT_NE(first.size(), second.size()) << "each phase has its own tempo";
}

TEST(SoundRecipes, TheSameSoundComesOutEveryTime) {
  EXPECT_EQ(sounds::MakeCue(sounds::Cue::Explosion, 0), sounds::MakeCue(sounds::Cue::Explosion, 0));
  EXPECT_EQ(sounds::MakeMusic(sounds::Music::SecondPhase), sounds::MakeMusic(sounds::Music::SecondPhase));
}

}  // namespace
