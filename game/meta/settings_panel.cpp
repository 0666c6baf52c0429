/*
 * Keeps two on/off switches in the preference store and mirrors them into the audio mute and the
 * haptics module. The free functions hold no state: the getters read the store, and the setters
 * write it and then apply the value. The panel component sits on top of them: a tap runs a toggle,
 * which flips the stored value and has Refresh redraw both buttons from the store.
 */
#include "game/meta/settings_panel.h"

#include <string>

#include "engine/audio/audio.h"
#include "engine/platform/haptics.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/image.h"

namespace game {

namespace {

// Anything but a saved 0 is on, so a new install starts with both on.
bool Saved(std::string_view key) { return engine::prefs::GetInt(key, 1) != 0; }

}  // namespace

bool SoundOn() { return Saved(settings_keys::kSoundOn); }
bool HapticsOn() { return Saved(settings_keys::kHapticsOn); }

// The mute is the inverse of the switch: `on` = true stores 1 and calls SetMuted(false).
void SetSoundOn(bool on) {
  engine::prefs::SetInt(settings_keys::kSoundOn, on ? 1 : 0);
  engine::audio::SetMuted(!on);
}

void SetHapticsOn(bool on) {
  engine::prefs::SetInt(settings_keys::kHapticsOn, on ? 1 : 0);
  engine::haptics::SetEnabled(on);
}

void ApplySavedSettings() {
  engine::audio::SetMuted(!SoundOn());
  engine::haptics::SetEnabled(HapticsOn());
}

void SettingsPanel::OnCreate() { ApplySavedSettings(); }

// OnDisable removes these same four listeners. Keep the two lists matched: a toggle attached twice
// would flip its switch twice per tap and seem to do nothing.
void SettingsPanel::OnEnable() {
  if (gearButton) gearButton->onClick.AddListener<&SettingsPanel::Open>(*this);
  if (closeButton) closeButton->onClick.AddListener<&SettingsPanel::Close>(*this);
  if (soundButton) soundButton->onClick.AddListener<&SettingsPanel::ToggleSound>(*this);
  if (hapticsButton) hapticsButton->onClick.AddListener<&SettingsPanel::ToggleHaptics>(*this);
  Refresh();
}

void SettingsPanel::OnDisable() {
  if (gearButton) gearButton->onClick.RemoveListener<&SettingsPanel::Open>(*this);
  if (closeButton) closeButton->onClick.RemoveListener<&SettingsPanel::Close>(*this);
  if (soundButton) soundButton->onClick.RemoveListener<&SettingsPanel::ToggleSound>(*this);
  if (hapticsButton) hapticsButton->onClick.RemoveListener<&SettingsPanel::ToggleHaptics>(*this);
}

void SettingsPanel::Open() {
  // SetSoundOn and SetHapticsOn can be called without the panel and do not redraw it, so the look
  // is read afresh before it is shown.
  Refresh();
  if (panel) panel->SetActive(true);
}

void SettingsPanel::Close() {
  if (panel) panel->SetActive(false);
}

bool SettingsPanel::IsOpen() const { return panel && panel->ActiveSelf(); }

void SettingsPanel::ToggleSound() {
  SetSoundOn(!SoundOn());
  Refresh();
}

void SettingsPanel::ToggleHaptics() {
  SetHapticsOn(!HapticsOn());
  Refresh();
}

void SettingsPanel::Refresh() {
  const auto show = [](engine::ui::Button* button, engine::ui::Text* text, bool on) {
    if (text) text->text = std::string(on ? kOn : kOff);
    // The text is already set by now, so a missing button still leaves the right word.
    if (!button) return;
    if (auto* face = button->gameObject().GetComponent<engine::ui::Image>()) face->sprite = on ? kOnLook : kOffLook;
  };
  show(soundButton.Get(), soundText.Get(), SoundOn());
  show(hapticsButton.Get(), hapticsText.Get(), HapticsOn());
}

void SettingsPanel::RemapReferences(const engine::CloneMap& map) {
  map.Remap(panel);
  map.Remap(gearButton);
  map.Remap(closeButton);
  map.Remap(soundButton);
  map.Remap(hapticsButton);
  map.Remap(soundText);
  map.Remap(hapticsText);
}

}  // namespace game
