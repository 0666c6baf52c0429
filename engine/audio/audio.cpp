/*
 * Plays one-shot effects and a crossfading loop through SDL_mixer, around a single State reached
 * through state(). Open splits the mixer's channels into two reserved for the loop and a group for
 * effects; AddSound then turns samples into chunks whose ids index State::sounds until Close
 * empties that list. The play and stop calls go through Usable, which turns a removal flagged by
 * SDL's event watch into lasting silence. The callbacks here touch only two atomics; State has no
 * lock and belongs to the main thread.
 */
#include "engine/audio/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/log.h"

namespace engine::audio {
namespace {

constexpr const char* kModule = "audio";
constexpr int kMusicChannels = 2;  // channels 0 and 1: the loop that plays and the one fading out
constexpr int kEffectGroup = 1;
constexpr int kBytesPerFrame = 4;  // 16-bit stereo

// Mix_QuickLoad_RAW does not copy the samples, so pcm must not be resized or freed while its chunk
// can still be mixed.
struct Sound {
  std::vector<Sint16> pcm;  // interleaved stereo, what the chunk points into
  Mix_Chunk* chunk = nullptr;
};

struct State {
  bool open = false;
  bool lost = false;
  bool muted = false;
  std::vector<std::unique_ptr<Sound>> sounds;
  int musicChannel = 0;
  SoundId music = kNoSound;
};

State& state() {
  static State s;
  return s;
}

// Written by SDL's threads, read on the main thread.
std::atomic<long long> g_mixedFrames{0};
std::atomic<bool> g_deviceRemoved{false};

// Runs inside the mixer's audio callback, so it only adds to an atomic: a 4096-byte buffer counts
// as 1024 frames.
void CountMixed(void*, Uint8*, int bytes) { g_mixedFrames.fetch_add(bytes / kBytesPerFrame); }

int WatchRemoval(void*, SDL_Event* event) {
  if (event->type == SDL_AUDIODEVICEREMOVED && !event->adevice.iscapture) g_deviceRemoved.store(true);
  return 0;
}

// Notices a lost device on the main thread: one line, then silence. SDL keeps feeding a lost device's
// callback into nothing, so the mixer itself needs no care.
bool Usable() {
  State& s = state();
  if (!s.open || s.lost) return false;
  if (!g_deviceRemoved.load()) return true;
  s.lost = true;
  log::Warn(kModule, "the sound device went away; the game goes on in silence (sound comes back at the next start)");
  return false;
}

int MixVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

}  // namespace

bool Open(const DeviceOptions& options) {
  State& s = state();
  if (s.open) return true;
  if (!options.driver.empty()) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, options.driver.c_str());
  } else if (!std::filesystem::exists("/dev/snd")) {
    // No sound card: only a sound server can play. Trying ALSA anyway would fill the terminal with its own errors.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "pipewire,pulseaudio");
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log::Info(kModule, std::string("no sound (") + SDL_GetError() + "); the game plays in silence");
    return false;
  }
  // With no format changes allowed, SDL converts for the hardware itself, so the 16-bit stereo
  // data built in AddSound matches what the mixer expects.
  if (Mix_OpenAudioDevice(synth::kSampleRate, AUDIO_S16SYS, 2, options.bufferFrames, nullptr, 0) != 0) {
    log::Info(kModule, std::string("no sound device (") + Mix_GetError() + "); the game plays in silence");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // At least three channels, so one is left for effects. The default 24 gives channels 0 and 1 to
  // the loop and 2 to 23 to effects.
  const int voices = std::max(options.voices, kMusicChannels + 1);
  Mix_AllocateChannels(voices);
  Mix_ReserveChannels(kMusicChannels);
  Mix_GroupChannels(kMusicChannels, voices - 1, kEffectGroup);
  Mix_MasterVolume(s.muted ? 0 : MIX_MAX_VOLUME);
  g_mixedFrames.store(0);
  g_deviceRemoved.store(false);
  Mix_SetPostMix(CountMixed, nullptr);
  SDL_AddEventWatch(WatchRemoval, nullptr);
  s.open = true;
  s.lost = false;
  s.music = kNoSound;
  return true;
}

void Close() {
  State& s = state();
  if (!s.open) return;
  Mix_HaltChannel(-1);
  Mix_SetPostMix(nullptr, nullptr);
  SDL_DelEventWatch(WatchRemoval, nullptr);
  Mix_CloseAudio();  // the mixing thread is gone after this, so the chunks can go
  for (auto& sound : s.sounds) Mix_FreeChunk(sound->chunk);
  s.sounds.clear();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  s.open = false;
  s.lost = false;
  s.music = kNoSound;
}

bool IsOpen() { return Usable(); }

long long MixedFrames() { return g_mixedFrames.load(); }

SoundId AddSound(const synth::Samples& mono) {
  State& s = state();
  if (!s.open || mono.empty()) return kNoSound;
  auto sound = std::make_unique<Sound>();
  sound->pcm.resize(mono.size() * 2);
  for (std::size_t i = 0; i < mono.size(); ++i) {
    // Clamping first keeps loud mixes from overflowing 16 bits: 1.5 becomes 32767, and -1.0
    // becomes -32767.
    const auto v = static_cast<Sint16>(std::lround(std::clamp(mono[i], -1.0f, 1.0f) * 32767.0f));
    sound->pcm[2 * i] = v;
    sound->pcm[2 * i + 1] = v;
  }
  sound->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(sound->pcm.data()),
                                   static_cast<Uint32>(sound->pcm.size() * sizeof(Sint16)));
  if (!sound->chunk) {
    log::Warn(kModule, std::string("a sound could not be prepared (") + Mix_GetError() + "); it stays silent");
    return kNoSound;
  }
  s.sounds.push_back(std::move(sound));
  return static_cast<SoundId>(s.sounds.size() - 1);
}

void Play(SoundId sound, float volume) {
  State& s = state();
  if (s.muted || sound < 0 || !Usable() || sound >= static_cast<SoundId>(s.sounds.size())) return;
  int channel = Mix_GroupAvailable(kEffectGroup);
  // With no effect channel free, take the one that has played longest. The result is -1 if they
  // all ended since the call above, and the sound is then dropped.
  if (channel < 0) channel = Mix_GroupOldest(kEffectGroup);
  if (channel < 0) return;
  // The volume first, so no buffer mixes the new sound at the previous sound's level.
  Mix_Volume(channel, MixVolume(volume));
  Mix_PlayChannel(channel, s.sounds[static_cast<std::size_t>(sound)]->chunk, 0);
}

void PlayLoop(SoundId sound, float volume, float fadeSeconds) {
  State& s = state();
  if (sound < 0 || !Usable() || sound >= static_cast<SoundId>(s.sounds.size())) return;
  // Asking again for the loop already running only changes its volume, so it does not restart.
  if (s.music == sound && Mix_Playing(s.musicChannel)) {
    Mix_Volume(s.musicChannel, MixVolume(volume));
    return;
  }
  const int fadeMs = static_cast<int>(std::lround(std::max(fadeSeconds, 0.0f) * 1000.0f));
  if (s.music != kNoSound) {
    if (fadeMs > 0)
      Mix_FadeOutChannel(s.musicChannel, fadeMs);
    else
      Mix_HaltChannel(s.musicChannel);
  }
  // The two channels swap roles so the old loop can fade on one while the new one starts on the
  // other. The halt cuts an earlier loop still fading there: with A on 0 and B on 1, a quick C
  // takes 0 and ends A's tail.
  s.musicChannel = 1 - s.musicChannel;
  Mix_HaltChannel(s.musicChannel);
  Mix_Volume(s.musicChannel, MixVolume(volume));
  Mix_Chunk* chunk = s.sounds[static_cast<std::size_t>(sound)]->chunk;
  if (fadeMs > 0)
    Mix_FadeInChannel(s.musicChannel, chunk, -1, fadeMs);
  else
    Mix_PlayChannel(s.musicChannel, chunk, -1);
  s.music = sound;
}

void StopLoop(float fadeSeconds) {
  State& s = state();
  if (s.music == kNoSound || !Usable()) return;
  const int fadeMs = static_cast<int>(std::lround(std::max(fadeSeconds, 0.0f) * 1000.0f));
  if (fadeMs > 0)
    Mix_FadeOutChannel(s.musicChannel, fadeMs);
  else
    Mix_HaltChannel(s.musicChannel);
  s.music = kNoSound;
}

// Works before Open too, since Open applies the stored flag. A loop runs on under zero master
// volume, so unmuting picks it up further along.
void SetMuted(bool muted) {
  State& s = state();
  s.muted = muted;
  if (s.open) Mix_MasterVolume(muted ? 0 : MIX_MAX_VOLUME);
}

bool Muted() { return state().muted; }

}  // namespace engine::audio
