// The game's sounds: which one plays at which moment, a music loop per phase.
//
// Behaviours call Play(Cue) at their moments (one line each); button clicks
// sound through one hook on every button that has a click handler. The pickup
// and the coin rise in pitch through a combo: each one within kComboSeconds of
// the one before plays one step higher, up to kComboSteps, and a pause starts
// again from the bottom. A cue repeated sooner than its own short gap (two
// deaths in one blast) sounds once, so pile-ups never get loud.
//
// Everything is made once by Load, after the audio device opened (the cues on
// several threads; each music loop on a thread of its own, which its first
// PlayMusic waits for); without a device the cues are still counted (tests
// read the counts) but nothing is made or heard. While the sound switch is
// off (engine::audio::SetMuted) no cue plays or counts. Main thread only;
// playing allocates nothing, but for a loop's first PlayMusic.
#pragma once

namespace game::sounds {

enum class Cue {
  Pickup,
  Growth,
  PushBack,
  CountdownTick,
  Shot,
  Hit,
  Explosion,
  EnemyDeath,
  LevelWon,
  LevelLost,
  Coin,
  Button,
  Count
};

enum class Music { None, FirstPhase, SecondPhase };

inline constexpr float kComboSeconds = 0.6f;  // game seconds between two pickups that still build a combo
inline constexpr int kComboSteps = 8;
inline constexpr int kCountdownTicks = 5;  // the countdown ticks over its last seconds

// Makes every sound and the music loops (when the device is open) and hooks the button clicks. Again after Unload.
void Load();
// Frees nothing itself (engine::audio::Close does) but forgets the sounds; call before closing the device.
void Unload();

void Play(Cue cue);
// The loop of a phase, cross-faded from the one before; None fades the music out. The same loop again goes on.
void PlayMusic(Music music);
Music CurrentMusic();

// Cues played since the last ResetCounts.
int PlayedCount(Cue cue);
// Combo step (0 = the bottom) of the latest pickup and the latest coin.
int LastStep(Cue cue);
void ResetCounts();

}  // namespace game::sounds
