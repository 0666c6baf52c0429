/*
 * Judges generated sample buffers by measuring them: the peak gives the level, counted zero
 * crossings give the pitch, and whole buffers are compared for repeatability. The envelope and the
 * two mixing functions are checked at single samples next to the places where their result
 * changes.
 */
#include "engine/audio/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace engine::audio::synth {
namespace {

// Takes absolute values, so negative swings count too; an empty buffer gives 0.
float Peak(const Samples& s) {
  float p = 0.0f;
  for (float v : s) p = std::max(p, std::fabs(v));
  return p;
}

// Zero crossings upwards per second: the pitch a listener hears, for a plain tone.
float HeardHz(const Samples& s, std::size_t from, std::size_t to) {
  // Needs from < to. One crossing more or less shifts the result by kSampleRate / (to - from), so
  // short ranges measure coarsely.
  int crossings = 0;
  for (std::size_t i = from + 1; i < to; ++i) crossings += s[i - 1] < 0.0f && s[i] >= 0.0f;
  return static_cast<float>(crossings) * kSampleRate / static_cast<float>(to - from);
}

TEST(Synth, ToneHasItsLengthPitchAndLevelAndStartsAndEndsQuiet) {
  struct Case {
    Wave wave;
    float hz;
  };
  for (const Case c : {Case{Wave::Sine, 440.0f}, Case{Wave::Triangle, 220.0f}, Case{Wave::SoftSquare, 880.0f}}) {
    Tone t;
    t.wave = c.wave;
    t.fromHz = t.toHz = c.hz;
    t.seconds = 0.5f;
    t.gain = 0.6f;
    t.envelope.hold = 0.3f;
    const Samples s = Make(t);
    ASSERT_EQ(s.size(), static_cast<std::size_t>(kSampleRate / 2));
    EXPECT_LE(Peak(s), 0.6f + 1e-4f);
    EXPECT_GT(Peak(s), 0.5f);
    // Measures inside the 0.3 s hold. At 440 Hz that is about 132 crossings; one miscounted is 3.3
    // Hz, well within the 13.2 Hz allowed.
    EXPECT_NEAR(HeardHz(s, 0, static_cast<std::size_t>(0.3f * kSampleRate)), c.hz, c.hz * 0.03f);
    // No click: the first and last samples are near silence.
    EXPECT_LT(std::fabs(s.front()), 0.01f);
    EXPECT_LT(std::fabs(s.back()), 0.01f);
  }
}

TEST(Synth, GlideEndsAtItsTargetPitch) {
  Tone t;
  t.fromHz = 200.0f;
  t.toHz = 800.0f;
  t.seconds = 1.0f;
  t.envelope.hold = 1.0f;
  const Samples s = Make(t);
  EXPECT_LT(HeardHz(s, 0, 4410), 260.0f);
  EXPECT_GT(HeardHz(s, s.size() - 4410, s.size()), 700.0f);
  // Steps are semitones: 12 double the frequency, and -7 gives 440 * 2^(-7/12) = 293.66.
  EXPECT_NEAR(Pitch(440.0f, 12.0f), 880.0f, 1e-3f);
  EXPECT_NEAR(Pitch(440.0f, -7.0f), 293.66f, 0.01f);
}

TEST(Synth, NoiseIsTheSameForTheSameSeedAndDiffersForAnother) {
  Noise n;
  n.seconds = 0.1f;
  const Samples a = Make(n), b = Make(n);
  n.seed = 2;
  const Samples c = Make(n);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_NEAR(Peak(a), n.gain, 1e-4f);
}

TEST(Synth, EnvelopeRisesThenFallsToAboutMinus60Db) {
  // The last value sets the fall: e^-6.9 is about 0.001, which is -60 dB.
  const Envelope e{0.01f, 0.0f, 6.9f};
  const int n = kSampleRate;
  EXPECT_FLOAT_EQ(EnvelopeAt(e, 0, n), 0.0f);
  EXPECT_NEAR(EnvelopeAt(e, 441, n), 1.0f, 1e-3f);
  EXPECT_NEAR(EnvelopeAt(e, n - 1, n), 0.001f, 0.0005f);
}

TEST(Synth, LoopMixWrapsPastTheEndSoTheLoopIsSeamless) {
  Samples loop(1000, 0.0f);
  const Samples one(300, 1.0f);
  // Starts at sample 800: 200 samples fit before the end, and the other 100 land on 0 to 99.
  MixIntoLoop(loop, one, 800.0f / kSampleRate);
  EXPECT_EQ(loop.size(), 1000u);
  EXPECT_FLOAT_EQ(loop[799], 0.0f);
  EXPECT_FLOAT_EQ(loop[999], 1.0f);
  EXPECT_FLOAT_EQ(loop[99], 1.0f);
  EXPECT_FLOAT_EQ(loop[100], 0.0f);

  Samples grown;
  // Unlike the loop, this buffer grows: 100 samples of offset plus 300 of sound make 400.
  MixInto(grown, one, 100.0f / kSampleRate, 0.5f);
  ASSERT_EQ(grown.size(), 400u);
  EXPECT_FLOAT_EQ(grown[99], 0.0f);
  EXPECT_FLOAT_EQ(grown[100], 0.5f);
}

}  // namespace
}  // namespace engine::audio::synth
