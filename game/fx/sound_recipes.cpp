/*
 * Builds sound effects and music by layering synthesised tones and filtered noise into sample
 * buffers. Small helpers fill in tone and noise descriptions, the recipes render and mix them at
 * time offsets, and MakeCue and MakeMusic pick the recipe. Layers are summed first and the level
 * is set last, so a layer added after Normalize would upset the final loudness. Nothing here keeps
 * state between calls, which is what lets callers run recipes on several threads at once.
 */
#include "game/fx/sound_recipes.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace game::sounds {

namespace sy = engine::audio::synth;

namespace {

// Equal temperament: note 69 is 440 Hz and twelve notes double the frequency, so 81 gives 880 Hz.
float Note(int midi) { return 440.0f * std::exp2(static_cast<float>(midi - 69) / 12.0f); }

// Major-pentatonic steps upwards: any run of them sounds like a rising tune, never a wrong note.
constexpr std::array<float, kComboSteps> kRising{0, 2, 4, 7, 9, 12, 14, 16};

// Equal start and end frequencies keep the pitch steady. The envelope stays at its defaults, and
// recipes that want a sharper decay or a hold change it on the returned tone.
sy::Tone Pluck(sy::Wave wave, float hz, float seconds, float gain, float overtone = 0.0f) {
  sy::Tone t;
  t.wave = wave;
  t.fromHz = t.toHz = hz;
  t.seconds = seconds;
  t.gain = gain;
  t.overtone = overtone;
  return t;
}

sy::Tone Glide(sy::Wave wave, float fromHz, float toHz, float seconds, float gain) {
  sy::Tone t = Pluck(wave, fromHz, seconds, gain);
  t.toHz = toHz;
  return t;
}

// The seed is fixed by each recipe, so the noise repeats exactly from run to run; the recipes use
// different seeds so that their noise is not the same.
sy::Noise Hiss(float seconds, float lowpassHz, float gain, unsigned seed) {
  sy::Noise n;
  n.seconds = seconds;
  n.lowpassHz = lowpassHz;
  n.gain = gain;
  n.seed = seed;
  return n;
}

sy::Samples Pickup(int step) {
  // The step wraps, so 8 sounds like 0 again. It must not be negative: the remainder would be
  // negative too and index outside the table.
  const float hz = sy::Pitch(Note(74), kRising[static_cast<std::size_t>(step % kComboSteps)]);
  sy::Tone body = Glide(sy::Wave::Sine, hz, hz * 1.12f, 0.09f, 0.5f);
  body.overtone = 0.3f;
  body.envelope.curve = 5.0f;
  sy::Samples s = sy::Make(body);
  // A quieter second tone enters 25 ms after the first, while the 90 ms body is still sounding.
  sy::MixInto(s, sy::Make(Pluck(sy::Wave::Sine, sy::Pitch(hz, 7.0f), 0.07f, 0.2f)), 0.025f);
  sy::Normalize(s, 0.55f);
  return s;
}

sy::Samples Coin(int step) {
  const float hz = sy::Pitch(Note(88), kRising[static_cast<std::size_t>(step % kComboSteps)]);
  sy::Samples s = sy::Make(Pluck(sy::Wave::Sine, hz, 0.14f, 0.35f, 0.5f));
  sy::MixInto(s, sy::Make(Pluck(sy::Wave::Sine, hz * 2.4f, 0.05f, 0.1f)), 0.0f);
  sy::Normalize(s, 0.4f);
  return s;
}

// Note i starts at i * spacing, and notes longer than the spacing ring over the next ones. The
// result is not normalized, so callers can mix in more layers before they set the level.
sy::Samples Arpeggio(const std::array<int, 4>& notes, float spacing, float each, float last, sy::Wave wave) {
  sy::Samples s;
  for (std::size_t i = 0; i < notes.size(); ++i) {
    const float seconds = i + 1 == notes.size() ? last : each;
    sy::Tone t = Pluck(wave, Note(notes[i]), seconds, 0.4f, 0.25f);
    // Only the final note is held, which lets the phrase come to rest instead of stopping like the
    // notes before it.
    t.envelope.hold = i + 1 == notes.size() ? 0.05f : 0.0f;
    t.envelope.curve = 5.0f;
    sy::MixInto(s, sy::Make(t), spacing * static_cast<float>(i));
  }
  return s;
}

sy::Samples Growth() {
  sy::Samples s = Arpeggio({72, 76, 79, 84}, 0.07f, 0.18f, 0.3f, sy::Wave::Triangle);
  sy::MixInto(s, sy::Make(Glide(sy::Wave::Sine, 300.0f, 900.0f, 0.3f, 0.15f)), 0.0f);
  sy::Normalize(s, 0.6f);
  return s;
}

sy::Samples PushBack() {
  sy::Samples s = sy::Make(Glide(sy::Wave::Triangle, 200.0f, 120.0f, 0.16f, 0.6f));
  sy::MixInto(s, sy::Make(Hiss(0.08f, 400.0f, 0.2f, 7)), 0.0f);
  sy::Normalize(s, 0.55f);
  return s;
}

sy::Samples CountdownTick() {
  sy::Tone t = Pluck(sy::Wave::Sine, Note(84), 0.06f, 0.45f, 0.2f);
  t.envelope.curve = 8.0f;
  // A single layer needs no mixing or Normalize; the tone's own gain of 0.45 sets the level.
  return sy::Make(t);
}

sy::Samples Shot() {
  sy::Samples s = sy::Make(Glide(sy::Wave::Sine, 260.0f, 80.0f, 0.1f, 0.5f));
  sy::MixInto(s, sy::Make(Hiss(0.09f, 1800.0f, 0.35f, 11)), 0.0f);
  sy::Normalize(s, 0.5f);
  return s;
}

sy::Samples Hit() {
  sy::Samples s = sy::Make(Glide(sy::Wave::Triangle, 520.0f, 300.0f, 0.06f, 0.4f));
  sy::MixInto(s, sy::Make(Hiss(0.05f, 3000.0f, 0.3f, 13)), 0.0f);
  sy::Normalize(s, 0.5f);
  return s;
}

sy::Samples Explosion() {
  sy::Noise rumble = Hiss(0.7f, 700.0f, 0.7f, 17);
  rumble.envelope.curve = 5.0f;
  sy::Samples s = sy::Make(rumble);
  sy::MixInto(s, sy::Make(Glide(sy::Wave::Sine, 90.0f, 35.0f, 0.5f, 0.6f)), 0.0f);
  sy::MixInto(s, sy::Make(Hiss(0.12f, 2500.0f, 0.25f, 19)), 0.0f);
  sy::Normalize(s, 0.7f);
  return s;
}

sy::Samples EnemyDeath() {
  sy::Samples s = sy::Make(Glide(sy::Wave::Triangle, 420.0f, 110.0f, 0.32f, 0.5f));
  sy::MixInto(s, sy::Make(Glide(sy::Wave::Sine, 210.0f, 55.0f, 0.32f, 0.3f)), 0.0f);
  sy::Normalize(s, 0.5f);
  return s;
}

sy::Samples LevelWon() {
  sy::Samples s = Arpeggio({72, 76, 79, 84}, 0.11f, 0.22f, 0.7f, sy::Wave::Triangle);
  // 0.33 s is three spacings of 0.11 s, so this note and the next join the arpeggio's last note
  // and end the phrase on a chord.
  sy::MixInto(s, sy::Make(Pluck(sy::Wave::Sine, Note(88), 0.6f, 0.2f)), 0.33f);
  sy::MixInto(s, sy::Make(Pluck(sy::Wave::Sine, Note(91), 0.6f, 0.15f)), 0.33f);
  sy::Normalize(s, 0.6f);
  return s;
}

sy::Samples LevelLost() {
  sy::Samples s = Arpeggio({67, 63, 62, 60}, 0.22f, 0.35f, 0.8f, sy::Wave::Triangle);
  sy::Normalize(s, 0.5f);
  return s;
}

sy::Samples Button() {
  sy::Tone t = Glide(sy::Wave::Sine, 900.0f, 700.0f, 0.035f, 0.4f);
  t.envelope.curve = 8.0f;
  sy::Samples s = sy::Make(t);
  sy::MixInto(s, sy::Make(Hiss(0.01f, 4000.0f, 0.1f, 23)), 0.0f);
  sy::Normalize(s, 0.4f);
  return s;
}

// A bar is four beats; a chord per bar, as MIDI roots with a minor flag.
struct Chord {
  int root;
  bool minor;
};

// Writes four bars into a buffer of fixed length. At 128 beats per minute a beat lasts 0.469 s and
// the sixteen beats 7.5 s.
sy::Samples Loop(float bpm, const std::array<Chord, 4>& chords, bool driving) {
  const float beat = 60.0f / bpm;
  // The full length is set before any mixing because MixIntoLoop places notes within the loop;
  // notes near the end ring longer than the time that is left.
  sy::Samples loop(static_cast<std::size_t>(sy::SampleCount(16.0f * beat)), 0.0f);
  for (int bar = 0; bar < 4; ++bar) {
    const Chord c = chords[static_cast<std::size_t>(bar)];
    // Root, third, fifth and octave; the minor flag lowers the third by a semitone. A minor chord
    // on 45 gives 45, 48, 52 and 57.
    const std::array<int, 4> tones{c.root, c.root + (c.minor ? 3 : 4), c.root + 7, c.root + 12};
    for (int eighth = 0; eighth < 8; ++eighth) {
      // Start time in seconds: bar 2, eighth 3 is beat 9.5, or about 4.45 s at 128 beats per
      // minute.
      const float at = (static_cast<float>(bar) * 4.0f + 0.5f * static_cast<float>(eighth)) * beat;
      // Arpeggio up and back down, two octaves above the bass.
      const int index = eighth < 4 ? eighth : 7 - eighth;
      // The index runs 0, 1, 2, 3, 3, 2, 1, 0, so the top note sounds twice and the bar ends on
      // its root.
      sy::Tone pluck = Pluck(sy::Wave::Sine, Note(tones[static_cast<std::size_t>(index)] + 24), 0.3f, 0.22f, 0.3f);
      pluck.envelope.curve = 6.0f;
      sy::MixIntoLoop(loop, sy::Make(pluck), at);
      // The driving loop has bass on every eighth, the light one only on the first and third
      // beats. Both lengths fit their gaps at the tempos used: 0.22 s within 0.234 s, and 0.9 s
      // within 1.03 s.
      const bool bassHere = driving || eighth % 4 == 0;
      if (bassHere) {
        sy::Tone bass = Pluck(driving ? sy::Wave::SoftSquare : sy::Wave::Triangle, Note(c.root - 12),
                              driving ? 0.22f : 0.9f, driving ? 0.12f : 0.3f);
        sy::MixIntoLoop(loop, sy::Make(bass), at);
      }
      // Hiss marks the off-beats; in the driving loop a falling low sine marks the beats between
      // them.
      if (eighth % 2 == 1) sy::MixIntoLoop(loop, sy::Make(Hiss(0.03f, 6000.0f, 0.04f, 29)), at);
      if (driving && eighth % 2 == 0)
        sy::MixIntoLoop(loop, sy::Make(Glide(sy::Wave::Sine, 110.0f, 45.0f, 0.15f, 0.35f)), at);
    }
  }
  sy::Normalize(loop, 0.5f);
  return loop;
}

}  // namespace

sy::Samples MakeCue(Cue cue, int step) {
  switch (cue) {
    case Cue::Pickup:
      return Pickup(step);
    case Cue::Growth:
      return Growth();
    case Cue::PushBack:
      return PushBack();
    case Cue::CountdownTick:
      return CountdownTick();
    case Cue::Shot:
      return Shot();
    case Cue::Hit:
      return Hit();
    case Cue::Explosion:
      return Explosion();
    case Cue::EnemyDeath:
      return EnemyDeath();
    case Cue::LevelWon:
      return LevelWon();
    case Cue::LevelLost:
      return LevelLost();
    case Cue::Coin:
      return Coin(step);
    case Cue::Button:
      return Button();
    // Count is listed instead of a default case, so compilers can warn when a new cue has no
    // recipe. It yields an empty buffer.
    case Cue::Count:
      break;
  }
  return {};
}

sy::Samples MakeMusic(Music music) {
  switch (music) {
    case Music::FirstPhase:  // light: C, Am, F, G
      return Loop(116.0f, {{{48, false}, {45, true}, {41, false}, {43, false}}}, false);
    case Music::SecondPhase:  // tense and driving: Am, F, Dm, E
      return Loop(128.0f, {{{45, true}, {41, false}, {50, true}, {52, false}}}, true);
    case Music::None:
      break;
  }
  return {};
}

}  // namespace game::sounds
