// The settings panel: sound and haptics switches, opened from the start
// screen's gear button.
//
// Both switches are saved in the preference store under keys of ours (beside
// the game's own save format): "soundOn" and "hapticsOn", int, 1 = on, absent
// = on, 0 = off. A switch takes effect the moment it is tapped (the sound
// mutes everything at once; the haptic pulses stop), and the saved switches
// are applied when the game starts (ApplySavedSettings) and when a level scene
// loads. Main thread only.
#pragma once

#include <string_view>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace game {

namespace settings_keys {
inline constexpr std::string_view kSoundOn = "soundOn";
inline constexpr std::string_view kHapticsOn = "hapticsOn";
}  // namespace settings_keys

bool SoundOn();
bool HapticsOn();
// Saves and applies at once.
void SetSoundOn(bool on);
void SetHapticsOn(bool on);
// Applies both saved switches (to engine::audio's mute and engine::haptics).
void ApplySavedSettings();

class SettingsPanel : public engine::Cloneable<SettingsPanel> {
 public:
  static constexpr std::string_view kOn = "ON";
  static constexpr std::string_view kOff = "OFF";
  // The switch buttons' faces: green when on, grey when off.
  static constexpr const char* kOnLook = "button_green";
  static constexpr const char* kOffLook = "button_grey";

  engine::Ref<engine::GameObject> panel;  // the overlay with the switches; hidden until the gear opens it
  engine::Ref<engine::ui::Button> gearButton;
  engine::Ref<engine::ui::Button> closeButton;
  engine::Ref<engine::ui::Button> soundButton;  // its face shows the switch
  engine::Ref<engine::ui::Button> hapticsButton;
  engine::Ref<engine::ui::Text> soundText;  // "ON" / "OFF"
  engine::Ref<engine::ui::Text> hapticsText;

  void Open();
  void Close();
  void ToggleSound();
  void ToggleHaptics();
  bool IsOpen() const;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const engine::CloneMap& map) override;

 private:
  void Refresh();
};

}  // namespace game
