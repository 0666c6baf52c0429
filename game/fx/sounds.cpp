#include "game/fx/sounds.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/clock.h"
#include "engine/ui/button.h"
#include "game/fx/sound_recipes.h"

namespace game::sounds {

namespace audio = engine::audio;

namespace {

constexpr std::size_t kCues = static_cast<std::size_t>(Cue::Count);

struct CueLook {
  float volume;
  float gap;  // game seconds: the same cue sooner than this sounds once
  bool combo;
};

// Indexed by Cue. The music sits well under the effects.
constexpr std::array<CueLook, kCues> kLooks{{
    {0.8f, 0.01f, true},   // Pickup: two in one frame sound once
    {0.9f, 0.2f, false},   // Growth
    {0.8f, 0.2f, false},   // PushBack
    {0.7f, 0.0f, false},   // CountdownTick
    {0.6f, 0.04f, false},  // Shot
    {0.7f, 0.04f, false},  // Hit
    {0.9f, 0.05f, false},  // Explosion
    {0.7f, 0.06f, false},  // EnemyDeath
    {0.9f, 0.0f, false},   // LevelWon
    {0.9f, 0.0f, false},   // LevelLost
    {0.6f, 0.01f, true},   // Coin
    {0.6f, 0.05f, false},  // Button
}};
constexpr float kMusicVolume = 0.35f;
constexpr float kMusicFade = 0.8f;

// A music loop takes longer to make than every cue together: it is made on a thread of its own from Load on
// and handed to the device when it is first played.
struct Loop {
  std::thread maker;
  audio::synth::Samples samples;
  audio::SoundId id = audio::kNoSound;

  void Start(Music music) {
    Forget();
    maker = std::thread([this, music] { samples = MakeMusic(music); });
  }
  audio::SoundId Ready() {
    if (maker.joinable()) {
      maker.join();
      id = audio::AddSound(samples);
      samples = {};
    }
    return id;
  }
  void Forget() {
    if (maker.joinable()) maker.join();
    samples = {};
    id = audio::kNoSound;
  }
  ~Loop() { Forget(); }
};

struct State {
  State() {
    for (auto& steps : sounds) steps.fill(audio::kNoSound);
  }
  bool loaded = false;
  bool hooked = false;
  // Per cue, one sound per combo step (a single one for the others).
  std::array<std::array<audio::SoundId, kComboSteps>, kCues> sounds{};
  Loop firstLoop;
  Loop secondLoop;
  Music music = Music::None;
  std::array<int, kCues> played{};
  std::array<int, kCues> step{};
  std::array<double, kCues> lastAt{};
  std::array<bool, kCues> ever{};
};

State& state() {
  static State s;
  return s;
}

// Hold-to-fire buttons have no click handler; their shots sound instead.
void OnAnyClick(engine::ui::Button& button) {
  if (button.onClick.ListenerCount() > 0) Play(Cue::Button);
}

}  // namespace

void Load() {
  State& s = state();
  if (!s.hooked) {
    engine::ui::Button::AnyClick().AddListener(&OnAnyClick);
    s.hooked = true;
  }
  if (s.loaded) return;
  for (auto& steps : s.sounds) steps.fill(audio::kNoSound);
  if (!audio::IsOpen()) return;  // nothing to make sounds for; the cues are only counted
  s.firstLoop.Start(Music::FirstPhase);
  s.secondLoop.Start(Music::SecondPhase);
  // The recipes are pure, so the cues are made on several threads too; the device gets them in one fixed order.
  struct Recipe {
    audio::SoundId* id;
    std::function<audio::synth::Samples()> make;
    audio::synth::Samples samples;
  };
  std::vector<Recipe> recipes;
  for (std::size_t c = 0; c < kCues; ++c) {
    const Cue cue = static_cast<Cue>(c);
    const int steps = kLooks[c].combo ? kComboSteps : 1;
    for (int i = 0; i < steps; ++i)
      recipes.push_back({&s.sounds[c][static_cast<std::size_t>(i)], [cue, i] { return MakeCue(cue, i); }, {}});
  }
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i = next++; i < recipes.size(); i = next++) recipes[i].samples = recipes[i].make();
  };
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  std::vector<std::thread> workers;
  for (unsigned t = 1; t < threads; ++t) workers.emplace_back(work);
  work();
  for (std::thread& w : workers) w.join();
  for (Recipe& r : recipes) *r.id = audio::AddSound(r.samples);
  s.loaded = true;
}

void Unload() {
  State& s = state();
  for (auto& steps : s.sounds) steps.fill(audio::kNoSound);
  s.firstLoop.Forget();
  s.secondLoop.Forget();
  s.music = Music::None;
  s.loaded = false;
}

void Play(Cue cue) {
  if (cue == Cue::Count || audio::Muted()) return;
  State& s = state();
  const auto c = static_cast<std::size_t>(cue);
  const CueLook& look = kLooks[c];
  const double now = engine::Time().time;
  // A clock that went backwards belongs to a new run: as good as a long pause.
  const double since = now - s.lastAt[c];
  const bool recent = s.ever[c] && since >= 0.0;
  if (recent && since < look.gap) return;
  if (look.combo) s.step[c] = recent && since <= kComboSeconds ? std::min(s.step[c] + 1, kComboSteps - 1) : 0;
  s.ever[c] = true;
  s.lastAt[c] = now;
  ++s.played[c];
  const auto variant = static_cast<std::size_t>(look.combo ? s.step[c] : 0);
  audio::Play(s.sounds[c][variant], look.volume);
}

void PlayMusic(Music music) {
  State& s = state();
  s.music = music;
  if (music == Music::None) {
    audio::StopLoop(kMusicFade);
    return;
  }
  audio::PlayLoop((music == Music::FirstPhase ? s.firstLoop : s.secondLoop).Ready(), kMusicVolume, kMusicFade);
}

Music CurrentMusic() { return state().music; }

int PlayedCount(Cue cue) { return cue == Cue::Count ? 0 : state().played[static_cast<std::size_t>(cue)]; }

int LastStep(Cue cue) { return cue == Cue::Count ? 0 : state().step[static_cast<std::size_t>(cue)]; }

void ResetCounts() {
  State& s = state();
  s.played.fill(0);
  s.step.fill(0);
  s.ever.fill(false);
}

}  // namespace game::sounds
