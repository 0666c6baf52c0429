// Which sound plays when: the moments of a played level, the pickup's combo
// pitch, and silence while the sound switch is off. Without an audio device
// the cues are counted all the same, which is what these tests read.
#include "game/fx/sounds.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/audio.h"
#include "game/bot/autoplay.h"
#include "game/core/phase.h"
#include "game/player/hero_scene.h"
#include "support/level_fixture.h"

namespace {

namespace sounds = game::sounds;
using sounds::Cue;
using sounds::Music;

// The mute switch and the play counts are global and outlive a scene, so each test starts unmuted
// and from zero. Tests fill `pickups` before they call Load, which builds the scene from it.
class SoundMoments : public hero_test::HeroScene {
 protected:
  void SetUp() override {
    HeroScene::SetUp();
    engine::audio::SetMuted(false);
    sounds::ResetCounts();
  }
  void TearDown() override {
    // One test ends with the sound muted, so the switch is turned back on here for whatever runs
    // next.
    engine::audio::SetMuted(false);
    HeroScene::TearDown();
  }
};

TEST_F(SoundMoments, QuickPickupsRiseInPitchAndAPauseStartsAgainAtTheBottom) {
  // Type 0 is power 4 and open; the first growth threshold is 10, so the third pickup grows the hero.
  pickups = {{0, {0, 0, 0}}, {0, {3, 0, 0}}, {0, {6, 0, 0}}, {0, {9, 0, 0}}, {0, {12, 0, 0}}};
  Load();
  Frames(30);
  const std::vector<int> expected{0, 1, 2};
  for (int i = 0; i < 3; ++i) {
    Place({3.0f * static_cast<float>(i), 0, 0});
    EXPECT_EQ(sounds::PlayedCount(Cue::Pickup), i + 1);
    EXPECT_EQ(sounds::LastStep(Cue::Pickup), expected[static_cast<std::size_t>(i)]) << "pickup " << i;
    Frames(6);  // 0.1 s apart, well within a combo
  }
  EXPECT_EQ(sounds::PlayedCount(Cue::Growth), 1) << "the growth stage sounds";
  // The pause has to be longer than the combo window, and the extra 0.2 s keeps the result clear
  // of the exact limit.
  Seconds(sounds::kComboSeconds + 0.2);
  Place({9, 0, 0});
  EXPECT_EQ(sounds::LastStep(Cue::Pickup), 0) << "after a pause the combo starts again";
  Frames(6);
  Place({12, 0, 0});
  // The second pickup after the pause climbs again, which shows that the combo restarted and did
  // not merely fall silent at step 0.
  EXPECT_EQ(sounds::LastStep(Cue::Pickup), 1);
  EXPECT_EQ(sounds::PlayedCount(Cue::PushBack), 0);
}

TEST_F(SoundMoments, TheComboTopsOutAtItsHighestStep) {
  // Three pickups more than there are steps. Without a cap the last one would ask for step
  // kComboSteps + 2, while the highest that exists is kComboSteps - 1.
  const int count = sounds::kComboSteps + 3;
  for (int i = 0; i < count; ++i) pickups.push_back({0, {6.0f * static_cast<float>(i), 0, 0}});
  Load();
  Frames(30);
  for (int i = 0; i < count; ++i) {
    Hero().SetPosition({6.0f * static_cast<float>(i), 0, 0});
    // The wait ends as soon as the pickup is counted and lasts at most 6 frames, 0.1 s, so the
    // combo never lapses between two pickups. A miss stops the test, since every later count would
    // be off by one.
    ASSERT_TRUE(FramesUntil([&] { return Level().CollectedCount() == i + 1; }, 6)) << "pickup " << i;
  }
  EXPECT_EQ(sounds::PlayedCount(Cue::Pickup), count);
  EXPECT_EQ(sounds::LastStep(Cue::Pickup), sounds::kComboSteps - 1);
}

TEST_F(SoundMoments, ALockedPickupSoundsThePushBack) {
  pickups = {{2, {0, 0, 0}}};
  Load();
  Frames(30);
  // The hero stands 0.9 short of the locked pickup, close enough to touch it from the side without
  // being put on top of it.
  Place({-0.9f, 0, 0});
  EXPECT_EQ(sounds::PlayedCount(Cue::PushBack), 1);
  EXPECT_EQ(sounds::PlayedCount(Cue::Pickup), 0);
}

TEST_F(SoundMoments, WithTheSoundOffNothingPlays) {
  pickups = {{0, {0, 0, 0}}, {0, {3, 0, 0}}, {0, {6, 0, 0}}, {2, {20, 0, 0}}};
  Load();
  Frames(30);
  // Muted only once the scene has settled, so the pickups, the growth and the push-back that
  // follow all happen with the sound off.
  engine::audio::SetMuted(true);
  for (int i = 0; i < 3; ++i) Place({3.0f * static_cast<float>(i), 0, 0});
  // Again 0.9 short of a locked pickup, now the one at x = 20, so that the push-back has a cause
  // as well.
  Place({19.1f, 0, 0});
  EXPECT_EQ(Level().CollectedCount(), 3) << "the game itself goes on";
  // Each of these cues had its moment above: three pickups, the third of which reaches the growth
  // threshold, and one locked pickup. Zero therefore means that a muted cue is not even counted.
  for (const Cue cue : {Cue::Pickup, Cue::Growth, Cue::PushBack}) EXPECT_EQ(sounds::PlayedCount(cue), 0);
}

class LevelSounds : public testing_support::LevelFixture {
 protected:
  void SetUp() override {
    LevelFixture::SetUp();
    engine::audio::SetMuted(false);
    // The counts are reset after loading, so nothing from the set-up is included. TearDown unloads
    // before the fixture takes the level apart.
    sounds::Load();  // hooks the button clicks
    sounds::ResetCounts();
  }
  void TearDown() override {
    sounds::Unload();
    LevelFixture::TearDown();
  }
  // Plays frame by frame until the phase is `phase`, noting each change of music.
  void PlayTo(const std::string& phase, double seconds) {
    // Running out of time ends the loop without an error, so the callers check the phase
    // themselves. 200 seconds allow 12000 frames.
    for (long long f = 0; f < static_cast<long long>(seconds * 60.0) && game::CurrentPhase() != phase; ++f) {
      Frames(1);
      // Only a change is noted, so thousands of frames shrink to a short list that can be compared
      // as a whole. The first frame always adds an entry, even if it is None.
      if (music.empty() || music.back() != sounds::CurrentMusic()) music.push_back(sounds::CurrentMusic());
    }
  }
  // Grows across all PlayTo calls of a test and is not cleared between them.
  std::vector<Music> music;
};

TEST_F(LevelSounds, AWonLevelSoundsEveryMomentAndTheMusicFollowsThePhases) {
  LoadGame();
  game::Autoplay bot;
  runtime->SetInputSource(&bot);
  StartLevelScene(1);
  PlayTo("end", 200.0);
  ASSERT_EQ(game::CurrentPhase(), "end");
  EXPECT_EQ(music, (std::vector<Music>{Music::FirstPhase, Music::SecondPhase, Music::None}));
  for (const Cue cue : {Cue::Button, Cue::Pickup, Cue::Shot, Cue::EnemyDeath})
    EXPECT_GT(sounds::PlayedCount(cue), 0) << static_cast<int>(cue);
  // Which of the two is heard may differ with the shots that land, so their sum is checked and
  // either one is enough.
  EXPECT_GT(sounds::PlayedCount(Cue::Hit) + sounds::PlayedCount(Cue::Explosion), 0);
  EXPECT_EQ(sounds::PlayedCount(Cue::LevelWon), 1);
  EXPECT_EQ(sounds::PlayedCount(Cue::LevelLost), 0);
  EXPECT_EQ(sounds::PlayedCount(Cue::Coin), 0) << "no coin before the claim";

  // Taken while the level-end panel is up, so that the claim button's click can be told from the
  // earlier ones.
  const int buttons = sounds::PlayedCount(Cue::Button);
  const int scene = ActiveScene();
  // The bot is still the input source and presses the claim itself. The loop stops on the first
  // frame of the new scene, or after 20 seconds.
  for (int f = 0; f < 60 * 20 && ActiveScene() == scene; ++f) Frames(1);
  ASSERT_NE(ActiveScene(), scene) << "the claim led on to the next level";
  EXPECT_GT(sounds::PlayedCount(Cue::Button), buttons) << "the claim button sounded";
  EXPECT_GT(sounds::PlayedCount(Cue::Coin), 0) << "the coins of the burst sounded";
  EXPECT_EQ(sounds::CurrentMusic(), Music::FirstPhase) << "the next level starts its own loop";
}

TEST_F(LevelSounds, ALostLevelTicksThroughTheLastSecondsAndSoundsTheLoss) {
  StartLevelScene(1);
  Tap("StartButton");
  EXPECT_EQ(sounds::PlayedCount(Cue::Button), 1);
  // No bot is set here and nothing is pressed after the start button, so the countdown runs out
  // with the hero left alone and the level is lost without a shot.
  PlayTo("end", 200.0);
  ASSERT_EQ(game::CurrentPhase(), "end");
  EXPECT_EQ(sounds::PlayedCount(Cue::CountdownTick), sounds::kCountdownTicks);
  EXPECT_EQ(sounds::PlayedCount(Cue::LevelLost), 1);
  EXPECT_EQ(sounds::PlayedCount(Cue::LevelWon), 0);
  EXPECT_EQ(sounds::PlayedCount(Cue::Shot), 0);
}

}  // namespace
