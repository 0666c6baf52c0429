// Process-wide preference store: the one the game reads progress from.
//
// The app installs a file-backed store at startup; until then (and in unit
// tests of other modules) Store() quietly uses an in-memory one. Main thread only.
#pragma once

#include <memory>
#include <string_view>

#include "engine/prefs/preference_store.h"

namespace engine::prefs {

// Replaces the current store (the old one is closed).
void Install(std::unique_ptr<PreferenceStore> store);
PreferenceStore& Store();

int GetInt(std::string_view key, int fallback = 0);
float GetFloat(std::string_view key, float fallback = 0.0f);
void SetInt(std::string_view key, int value);
void SetFloat(std::string_view key, float value);

// The writes made while one lives are committed together (see PreferenceStore::BeginGroup):
//   { engine::prefs::WriteGroup group; SetInt("money", m); SetInt("pending", 0); }
class WriteGroup {
 public:
  WriteGroup() : store_(Store()) { store_.BeginGroup(); }
  ~WriteGroup() { store_.EndGroup(); }
  WriteGroup(const WriteGroup&) = delete;
  WriteGroup& operator=(const WriteGroup&) = delete;

 private:
  PreferenceStore& store_;
};

}  // namespace engine::prefs
