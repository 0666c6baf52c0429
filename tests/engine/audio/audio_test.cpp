/*
 * Drives the audio functions under four conditions: no device opened, a driver name SDL does not
 * have, SDL's dummy driver, and a disk driver whose raw output is read back. The disk tests share
 * one path: choose the driver, open, add sounds, wait until enough frames are mixed, close, then
 * measure loudness in windows of frames. MixedFrames() ties a call to a place in that output, so
 * its value is taken just before the call under test. The log, the mute flag and the driver
 * variable outlive a test, so the fixture resets them.
 */
#include "engine/audio/audio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "support/disk_audio.h"

namespace engine::audio {
namespace {

namespace fs = std::filesystem;
using testing_support::kAudioRate;

// Adds up the comparison results, so n is the number of entries from the audio module alone.
int AudioLines() {
  int n = 0;
  for (const log::Entry& e : log::Entries()) n += e.module == "audio";
  return n;
}

// Equal start and end frequencies keep the pitch steady. The hold is half the length: Beep(0.1f)
// holds for 0.05 s.
synth::Samples Beep(float seconds) {
  synth::Tone t;
  t.fromHz = t.toHz = 660.0f;
  t.seconds = seconds;
  t.gain = 0.5f;
  t.envelope.hold = seconds * 0.5f;
  return synth::Make(t);
}

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::SetEcho(false);
    log::Clear();
    SetMuted(false);
    // Test name and process id keep tests that run at the same time from writing to one file.
    file = fs::temp_directory_path() /
           ("hopshot-audio-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
            std::to_string(::getpid()) + ".raw");
    fs::remove(file);
  }
  void TearDown() override {
    // Closing comes before the removal, so the output is no longer being written when its file is
    // deleted.
    Close();
    SetMuted(false);
    fs::remove(file);
    // The variable belongs to the whole process; left set, it would choose the driver for the next
    // test too.
    unsetenv("SDL_AUDIODRIVER");
  }
  fs::path file;
};

TEST_F(AudioTest, EverythingIsSilentAndQuietWithoutADevice) {
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(AddSound(Beep(0.1f)), kNoSound);
  Play(kNoSound);
  // AddSound handed out no id here, so 3 and 0 name sounds that do not exist.
  Play(3);
  PlayLoop(0, 0.5f, 0.2f);
  StopLoop(0.2f);
  Close();
  EXPECT_EQ(AudioLines(), 0) << "nothing was asked of a device, so nothing is worth a line";
}

TEST_F(AudioTest, ADeviceThatCannotOpenIsOneLineAndSilence) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  EXPECT_FALSE(Open());
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(AudioLines(), 1);
  EXPECT_EQ(AddSound(Beep(0.1f)), kNoSound);
  Play(0);
  // The count is still 1: the calls after the failed Open add no lines of their own.
  EXPECT_EQ(AudioLines(), 1);
}

TEST_F(AudioTest, APlayedSoundReachesTheOutputRightAfterItWasPlayed) {
  testing_support::UseDiskAudio(file);
  ASSERT_TRUE(Open());
  const SoundId beep = AddSound(Beep(0.1f));
  ASSERT_NE(beep, kNoSound);
  // Lets a tenth of a second of silence through first, so there is a quiet stretch to compare
  // with.
  ASSERT_TRUE(testing_support::WaitMixed(kAudioRate / 10));
  const long long at = MixedFrames();
  Play(beep);
  ASSERT_TRUE(testing_support::WaitMixed(at + kAudioRate / 2));
  Close();
  const auto out = testing_support::ReadDiskAudio(file);
  // SDL may write a buffer of silence before the mixer's first: allow two buffers of slack.
  constexpr long long kSlack = 2048;
  EXPECT_EQ(testing_support::LoudestRms(out, 0, at - kSlack), 0.0f);
  // The window is the beep's length, a tenth of a second, plus the slack for a late start.
  EXPECT_GT(testing_support::LoudestRms(out, at, at + kSlack + kAudioRate / 10), 0.1f);
  EXPECT_EQ(testing_support::LoudestRms(out, at + kSlack + kAudioRate / 10 + kSlack, at + kAudioRate / 2), 0.0f)
      << "the sound plays once";
}

TEST_F(AudioTest, MutedGivesSilenceForEffectsAndMusicAndUnmutingBringsTheMusicBack) {
  testing_support::UseDiskAudio(file);
  SetMuted(true);
  ASSERT_TRUE(Open());
  const SoundId beep = AddSound(Beep(0.1f));
  const SoundId loop = AddSound(Beep(0.25f));
  PlayLoop(loop, 1.0f, 0.0f);
  Play(beep);
  ASSERT_TRUE(testing_support::WaitMixed(kAudioRate / 2));
  // The mark is read before unmuting, so everything up to it was mixed while muted. The checks
  // stay 2048 frames away from it on both sides.
  const long long unmutedAt = MixedFrames();
  SetMuted(false);
  ASSERT_TRUE(testing_support::WaitMixed(unmutedAt + kAudioRate / 2));
  Close();
  const auto out = testing_support::ReadDiskAudio(file);
  EXPECT_EQ(testing_support::LoudestRms(out, 0, unmutedAt - 2048), 0.0f);
  EXPECT_GT(testing_support::LoudestRms(out, unmutedAt + 2048, unmutedAt + kAudioRate / 2), 0.05f)
      << "the loop went on silently and is heard again";
}

TEST_F(AudioTest, StoppedLoopFallsSilentAndANewLoopTakesOver) {
  testing_support::UseDiskAudio(file);
  ASSERT_TRUE(Open());
  const SoundId a = AddSound(Beep(0.2f));
  const SoundId b = AddSound(Beep(0.3f));
  PlayLoop(a, 1.0f, 0.0f);
  PlayLoop(b, 1.0f, 0.0f);
  PlayLoop(b, 0.5f, 0.0f);  // the same loop again goes on
  ASSERT_TRUE(testing_support::WaitMixed(kAudioRate / 2));
  const long long stoppedAt = MixedFrames();
  StopLoop(0.0f);
  ASSERT_TRUE(testing_support::WaitMixed(stoppedAt + kAudioRate / 2));
  Close();
  const auto out = testing_support::ReadDiskAudio(file);
  EXPECT_GT(testing_support::LoudestRms(out, 0, stoppedAt), 0.05f);
  EXPECT_EQ(testing_support::LoudestRms(out, stoppedAt + 2048, stoppedAt + kAudioRate / 2), 0.0f);
}

TEST_F(AudioTest, ALostDeviceIsOneLineAndTheCallsGoOnSafely) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_TRUE(Open());
  const SoundId beep = AddSound(Beep(0.1f));
  SDL_Event removed{};
  removed.type = SDL_AUDIODEVICEREMOVED;
  removed.adevice.iscapture = 0;
  // No event loop runs in this test, so the audio module has to notice the event itself.
  SDL_PushEvent(&removed);
  // Drops whatever Open logged; the ten calls below must then add one line between them.
  log::Clear();
  for (int i = 0; i < 5; ++i) {
    Play(beep);
    PlayLoop(beep, 0.5f, 0.1f);
  }
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(AudioLines(), 1);
  Close();
  ASSERT_TRUE(Open()) << "a fresh start finds the device again";
  EXPECT_TRUE(IsOpen());
}

TEST_F(AudioTest, ARemovedMicrophoneIsNotTheOutput) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_TRUE(Open());
  SDL_Event removed{};
  removed.type = SDL_AUDIODEVICEREMOVED;
  // A nonzero iscapture marks a recording device, so the output must stay open.
  removed.adevice.iscapture = 1;
  SDL_PushEvent(&removed);
  EXPECT_TRUE(IsOpen());
}

}  // namespace
}  // namespace engine::audio
