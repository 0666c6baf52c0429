// The game's sound end to end, in-process as the executable runs it, on SDL's
// "disk" audio driver: what the player would hear is read back from the file.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/game_session.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/platform/haptics.h"
#include "game/bot/autoplay.h"
#include "game/core/phase.h"
#include "game/fx/sounds.h"
#include "game/meta/settings_panel.h"
#include "support/disk_audio.h"
#include "support/level_fixture.h"

namespace {

namespace fs = std::filesystem;
namespace sounds = game::sounds;
using testing_support::kAudioRate;

// SDL may write a buffer of silence before the mixer's first; the burst may start a buffer early or late.
constexpr long long kSlack = 2048;

class SoundRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::SetEcho(false);
    engine::log::Clear();
    dir = fs::temp_directory_path() /
          ("hopshot-sound-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
           std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    engine::audio::SetMuted(false);
    engine::haptics::SetEnabled(true);
    engine::input::Reset();
  }
  void TearDown() override {
    session.reset();
    unsetenv("SDL_AUDIODRIVER");
    engine::audio::SetMuted(false);
    engine::haptics::SetEnabled(true);
    engine::log::SetEcho(true);
    fs::remove_all(dir);
  }
  // A headless session on the shipped content, writing what it mixes to `audioFile`.
  void Start(const fs::path& audioFile) {
    testing_support::UseDiskAudio(audioFile);
    app::Options options;
    options.contentDir = HOPSHOT_CONTENT_DIR;
    options.dataDir = dir;
    options.headless = true;
    std::string error;
    session = app::GameSession::Create(options, error);
    ASSERT_TRUE(session) << error;
    ASSERT_TRUE(engine::audio::IsOpen());
    session->Runtime().Start(0);
  }
  void Frames(long long n) { session->Runtime().RunFrames(n); }
  // Ends the session (closing the device, so the file is complete) and reads what was heard.
  std::vector<float> Heard(const fs::path& audioFile) {
    session.reset();
    return testing_support::ReadDiskAudio(audioFile);
  }
  void Tap(const char* name) {
    engine::GameObject* o = session->Runtime().ActiveScene()->FindByName(name);
    ASSERT_NE(o, nullptr) << name;
    const glm::vec2 at = o->GetComponent<engine::ui::RectTransform>()->ScreenRect().Center();
    taps.Push({engine::input::Event::Type::PointerDown, engine::input::Key::Unknown, at});
    Frames(1);
    taps.Push({engine::input::Event::Type::PointerUp, engine::input::Key::Unknown, at});
    Frames(1);
  }

  fs::path dir;
  std::unique_ptr<app::GameSession> session;
  testing_support::QueueSource taps;
};

TEST_F(SoundRunTest, APickupIsABurstOfSoundInTheFramesAfterIt) {
  const fs::path file = dir / "out.raw";
  Start(file);
  game::Autoplay bot;
  session->SetInput(&bot);
  long long before = 0, after = 0;
  for (int f = 0; f < 60 * 30; ++f) {
    const int picked = sounds::PlayedCount(sounds::Cue::Pickup);
    before = engine::audio::MixedFrames();
    Frames(1);
    after = engine::audio::MixedFrames();
    if (sounds::PlayedCount(sounds::Cue::Pickup) > picked) break;
  }
  ASSERT_GT(sounds::PlayedCount(sounds::Cue::Pickup), 0) << "the bot never collected";
  // The game waits here while the mixer plays on: nothing else sounds in the meantime.
  ASSERT_TRUE(testing_support::WaitMixed(after + kAudioRate / 2));
  const auto out = Heard(file);
  const float burst = testing_support::LoudestRms(out, before - kSlack, after + kSlack + kAudioRate / 10);
  const float earlier = testing_support::LoudestRms(out, 0, before - kSlack);
  // The music may have faded in by then (a slow build): the pickup still stands well out of it.
  EXPECT_GT(burst, earlier + 0.1f) << "loudest before: " << earlier;
}

TEST_F(SoundRunTest, TheSoundSwitchOffIsSilenceAndSurvivesARestart) {
  Start(dir / "first.raw");
  session->SetInput(&taps);
  Frames(2);
  Tap("SettingsButton");
  Tap("SoundSwitch");
  Tap("HapticsSwitch");
  Tap("SettingsClose");
  session.reset();
  // A new process starts with the engine's defaults; only the store remembers.
  engine::audio::SetMuted(false);
  engine::haptics::SetEnabled(true);
  sounds::ResetCounts();

  const fs::path file = dir / "second.raw";
  Start(file);
  EXPECT_TRUE(engine::audio::Muted());
  EXPECT_FALSE(engine::haptics::Enabled());
  EXPECT_FALSE(game::SoundOn());
  game::Autoplay bot;
  session->SetInput(&bot);
  Frames(60 * 10);
  EXPECT_EQ(game::CurrentPhase(), "first") << "the game plays on in silence";
  EXPECT_EQ(sounds::PlayedCount(sounds::Cue::Pickup), 0);
  ASSERT_TRUE(testing_support::WaitMixed(engine::audio::MixedFrames() + kAudioRate / 2));
  const auto out = Heard(file);
  ASSERT_GT(out.size(), static_cast<std::size_t>(kAudioRate / 2));
  EXPECT_TRUE(testing_support::AllSilent(out));
}

TEST_F(SoundRunTest, ADeviceLostMidGameChangesNothingButTheSound) {
  nlohmann::json ends[2];
  for (const bool unplug : {false, true}) {
    SCOPED_TRACE(unplug ? "unplugged" : "kept");
    fs::remove_all(dir);
    fs::create_directories(dir);
    Start(dir / "out.raw");
    game::Autoplay bot;
    session->SetInput(&bot);
    Frames(60 * 5);
    engine::log::Clear();
    if (unplug) {
      SDL_Event removed{};
      removed.type = SDL_AUDIODEVICEREMOVED;
      SDL_PushEvent(&removed);
    }
    Frames(60 * 60);
    int audioLines = 0;
    for (const auto& e : engine::log::Entries()) audioLines += e.module == "audio";
    EXPECT_EQ(audioLines, unplug ? 1 : 0);
    EXPECT_EQ(engine::audio::IsOpen(), !unplug);
    ends[unplug] = session->State();
    ends[unplug].erase("analytics");  // event times differ
    session.reset();
  }
  EXPECT_EQ(ends[0], ends[1]);
}

}  // namespace
