// The settings panel on the shipped level 1: the gear opens it, the switches
// save under keys of ours and act at once, and a new scene shows and applies
// what was saved.
#include "game/meta/settings_panel.h"

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/platform/haptics.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/image.h"
#include "game/bot/autoplay.h"
#include "game/core/phase.h"
#include "game/level/level_display.h"
#include "support/level_fixture.h"

namespace {

using engine::prefs::GetInt;
using engine::prefs::SetInt;
namespace settings_keys = game::settings_keys;

// Taps the switches of the settings panel and follows each change to the caption and sprite on the
// switch, the saved integer and the engine's audio and haptics state. That engine state does not
// belong to the scene, so the fixture turns it back on before and after each test. Tests that use
// the panel load the level, run a frame and open it with the gear first.
class SettingsPanelTest : public testing_support::LevelFixture {
 protected:
  void SetUp() override {
    LevelFixture::SetUp();
    engine::audio::SetMuted(false);
    engine::haptics::SetEnabled(true);
  }
  void TearDown() override {
    LevelFixture::TearDown();
    engine::audio::SetMuted(false);
    engine::haptics::SetEnabled(true);
  }
  // A missing panel object counts as closed, and so does one whose parent is inactive.
  bool PanelOpen() const {
    engine::GameObject* panel = Find("SettingsPanel");
    return panel && panel->ActiveInHierarchy();
  }
  // The switch must exist and have a child named "Caption" carrying a Text, since each step is
  // dereferenced unchecked.
  std::string Shown(const char* switchName) const {
    return Find(switchName)->transform().Find("Caption")->gameObject().GetComponent<engine::ui::Text>()->text;
  }
  std::string Face(const char* switchName) const { return Find(switchName)->GetComponent<engine::ui::Image>()->sprite; }
};

TEST_F(SettingsPanelTest, ANewInstallHasBothOnAndThePanelClosed) {
  StartLevelScene(1);
  Frames(1);
  EXPECT_FALSE(PanelOpen());
  EXPECT_TRUE(game::SoundOn());
  EXPECT_TRUE(game::HapticsOn());
  EXPECT_FALSE(engine::audio::Muted());
  EXPECT_TRUE(engine::haptics::Enabled());
  Tap("SettingsButton");
  ASSERT_TRUE(PanelOpen());
  EXPECT_EQ(Shown("SoundSwitch"), "ON");
  EXPECT_EQ(Shown("HapticsSwitch"), "ON");
}

TEST_F(SettingsPanelTest, SwitchesSaveActAtOnceAndComeBackWithTheNextScene) {
  StartLevelScene(1);
  Frames(1);
  Tap("SettingsButton");
  ASSERT_TRUE(PanelOpen());
  Tap("SoundSwitch");
  // The fallback of -1 tells a saved 0 from a key that was never written.
  EXPECT_EQ(GetInt(settings_keys::kSoundOn, -1), 0);
  EXPECT_TRUE(engine::audio::Muted()) << "muted at once";
  EXPECT_EQ(Shown("SoundSwitch"), "OFF");
  EXPECT_EQ(Face("SoundSwitch"), game::SettingsPanel::kOffLook);
  Tap("HapticsSwitch");
  EXPECT_EQ(GetInt(settings_keys::kHapticsOn, -1), 0);
  EXPECT_FALSE(engine::haptics::Enabled());
  EXPECT_EQ(Shown("HapticsSwitch"), "OFF");
  Tap("SettingsClose");
  EXPECT_FALSE(PanelOpen());
  EXPECT_EQ(game::CurrentPhase(), "start") << "nothing under the panel was tapped";

  // What was saved rules the next scene, even if something switched the engine back meanwhile.
  engine::audio::SetMuted(false);
  engine::haptics::SetEnabled(true);
  // The engine was just switched back on, so if it is muted after this reload, the saved zeros
  // must have been applied by the new scene.
  Tap("RestartButton");
  Frames(1);
  EXPECT_TRUE(engine::audio::Muted());
  EXPECT_FALSE(engine::haptics::Enabled());
  Tap("SettingsButton");
  EXPECT_EQ(Shown("SoundSwitch"), "OFF");
  EXPECT_EQ(Shown("HapticsSwitch"), "OFF");
  Tap("SoundSwitch");
  Tap("HapticsSwitch");
  // Switching on again has to store an explicit 1; merely dropping the key would read as -1 here.
  EXPECT_EQ(GetInt(settings_keys::kSoundOn, -1), 1);
  EXPECT_EQ(GetInt(settings_keys::kHapticsOn, -1), 1);
  EXPECT_FALSE(engine::audio::Muted());
  EXPECT_TRUE(engine::haptics::Enabled());
  EXPECT_EQ(Face("HapticsSwitch"), game::SettingsPanel::kOnLook);
}

TEST_F(SettingsPanelTest, TheOpenPanelKeepsTapsFromTheStartButtonUnderIt) {
  StartLevelScene(1);
  Frames(1);
  Tap("SettingsButton");
  const auto* start = Find("StartButton")->GetComponent<engine::ui::RectTransform>();
  // The raw screen point is used because the open panel covers the button: the events go to
  // whatever lies on top there.
  const glm::vec2 at = start->ScreenRect().Center();
  input.Push({engine::input::Event::Type::PointerDown, engine::input::Key::Unknown, at});
  Frames(1);
  input.Push({engine::input::Event::Type::PointerUp, engine::input::Key::Unknown, at});
  Frames(2);
  EXPECT_EQ(game::CurrentPhase(), "start");
  Tap("SettingsClose");
  // The same button works once the panel is closed, which shows that the panel had stopped the
  // earlier touch and the button was not simply dead.
  Tap("StartButton");
  EXPECT_EQ(game::CurrentPhase(), "first");
}

TEST_F(SettingsPanelTest, TheHapticsSwitchDecidesWhetherPickupsPulse) {
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on ? "haptics on" : "haptics off");
    // Each pass gets an empty store, and the switch is saved before the game loads, so the scene
    // starts with the setting under test.
    engine::prefs::Install(engine::PreferenceStore::InMemory());
    SetInt(settings_keys::kHapticsOn, on ? 1 : 0);
    engine::haptics::ResetCount();
    runtime.reset();
    LoadGame();
    game::Autoplay bot;
    runtime->SetInputSource(&bot);
    StartLevelScene(1);
    // Gives the bot at most 900 frames and stops early once it reaches the second phase.
    for (int f = 0; f < 60 * 15 && game::CurrentPhase() != "second"; ++f) Frames(1);
    // Without a pickup, zero pulses in the second pass would prove nothing about the switch.
    ASSERT_GT(game::LevelDisplay::instance->CollectedCount(), 0) << "the bot collected";
    if (on)
      EXPECT_GT(engine::haptics::PulseCount(), 0);
    else
      EXPECT_EQ(engine::haptics::PulseCount(), 0) << "no pulse is sent or counted while the switch is off";
    // The runtime holds a pointer to the bot as its input source, so it must go before the bot
    // leaves scope at the end of this pass.
    runtime.reset();
  }
}

}  // namespace
