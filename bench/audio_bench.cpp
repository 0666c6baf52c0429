// The audio mixer's CPU share during the heaviest fight: the second phase's
// music loop, 5 explosions, 10 shots, 10 hits and 2 enemy deaths a second, on
// a real mixing thread (SDL's "dummy" driver, which mixes in real time like a
// sound card; SDL_AUDIODRIVER may name another). The game's side runs at 60
// frames a second of wall time and only plays the cues.
//
// Reports, per round of kSeconds: the mixing thread's CPU time as a share of
// the wall time (the same share of every 16.7 ms frame), the main thread's
// cost of one cue, and the audio mixed per wall second (1.0: the mixer kept
// up). A cue's cost in the frame loop includes the cold caches of a thread
// that slept since the last frame; back to back it is the call alone. The mixing thread's time is the process's CPU
// time less the main thread's; nothing else runs.
//
// Run: build/bench/audio_bench [rounds]   (default 3 rounds of 5 s)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "game/fx/sounds.h"

namespace {

namespace sounds = game::sounds;

constexpr double kSeconds = 5.0;
constexpr int kFrameRate = 60;

double CpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

struct Round {
  double mixerShare;    // of the wall time
  double cueMicros;     // main thread, per cue
  double mixedPerWall;  // seconds of audio mixed per second of wall time
  int cues;
};

Round PlayRound(bool fight) {
  engine::Clock clock(1.0f / kFrameRate);
  engine::SetCurrentClock(&clock);
  sounds::ResetCounts();
  sounds::PlayMusic(fight ? sounds::Music::SecondPhase : sounds::Music::None);
  const long long mixedBefore = engine::audio::MixedFrames();
  const double processBefore = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
  const double mainBefore = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  const auto start = std::chrono::steady_clock::now();
  double cueSeconds = 0.0;
  int cues = 0;
  const int frames = static_cast<int>(kSeconds * kFrameRate);
  for (int f = 0; f < frames; ++f) {
    clock.BeginFrame(0.0f);
    if (fight) {
      const double t0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
      if (f % 12 == 0) sounds::Play(sounds::Cue::Explosion), ++cues;
      if (f % 6 == 0) sounds::Play(sounds::Cue::Shot), ++cues;
      if (f % 6 == 3) sounds::Play(sounds::Cue::Hit), ++cues;
      if (f % 30 == 15) sounds::Play(sounds::Cue::EnemyDeath), ++cues;
      cueSeconds += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - t0;
    }
    std::this_thread::sleep_until(start + std::chrono::duration<double>((f + 1.0) / kFrameRate));
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double mixer =
      (CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processBefore) - (CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - mainBefore);
  engine::SetCurrentClock(nullptr);
  const double mixed = static_cast<double>(engine::audio::MixedFrames() - mixedBefore) /
                       static_cast<double>(engine::audio::synth::kSampleRate);
  return {mixer / wall, cues ? 1e6 * cueSeconds / cues : 0.0, mixed / wall, cues};
}

// A cue back to back with the next, caches warm: the cost of the call itself. The clock moves a frame before
// each, so no cue falls within its own repeat gap.
double WarmCueMicros() {
  constexpr int kCalls = 4000;
  constexpr sounds::Cue kCues[] = {sounds::Cue::Explosion, sounds::Cue::Shot, sounds::Cue::Hit,
                                   sounds::Cue::EnemyDeath};
  engine::Clock clock(1.0f / kFrameRate);
  engine::SetCurrentClock(&clock);
  double t0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  for (int i = 0; i < kCalls; ++i) clock.BeginFrame(0.0f);
  const double clockOnly = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - t0;
  t0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  for (int i = 0; i < kCalls; ++i) {
    clock.BeginFrame(0.0f);
    sounds::Play(kCues[i % 4]);
  }
  const double withCues = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - t0;
  engine::SetCurrentClock(nullptr);
  return 1e6 * (withCues - clockOnly) / kCalls;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  engine::log::SetEcho(false);
  if (!engine::audio::Open({.driver = "dummy"})) {
    std::fprintf(stderr, "audio_bench: no audio device could be opened\n");
    return 1;
  }
  sounds::Load();
  for (const bool fight : {false, true}) {
    std::vector<double> share, cue, mixed;
    int cues = 0;
    for (int r = 0; r < rounds; ++r) {
      const Round round = PlayRound(fight);
      share.push_back(round.mixerShare);
      cue.push_back(round.cueMicros);
      mixed.push_back(round.mixedPerWall);
      cues = round.cues;
    }
    std::printf("%-34s mixer %.3f %% of each frame (%.1f us of 16.7 ms), %.2f s mixed per s",
                fight ? "fight (music + 27 cues a second):" : "idle (no music, no cues):", 100.0 * Median(share),
                1e6 * Median(share) / kFrameRate, Median(mixed));
    if (fight)
      std::printf(", %d cues a round at %.2f us each on the main thread (%.2f us back to back)", cues, Median(cue),
                  WarmCueMicros());
    std::printf("\n");
  }
  sounds::Unload();
  engine::audio::Close();
  return 0;
}
