#include "engine/prefs/prefs.h"

#include <cassert>
#include <utility>

#include "engine/core/log.h"

namespace engine::prefs {
namespace {

std::unique_ptr<PreferenceStore>& Slot() {
  // The store may log while closing at exit, so the log must be built first
  // (and therefore destroyed after it).
  (void)log::Entries();
  static std::unique_ptr<PreferenceStore> store;
  return store;
}

}  // namespace

void Install(std::unique_ptr<PreferenceStore> store) {
  assert(store && "prefs::Install needs a store");
  Slot() = std::move(store);
}

PreferenceStore& Store() {
  std::unique_ptr<PreferenceStore>& store = Slot();
  if (!store) store = PreferenceStore::InMemory();
  return *store;
}

int GetInt(std::string_view key, int fallback) { return Store().GetInt(key, fallback); }
float GetFloat(std::string_view key, float fallback) { return Store().GetFloat(key, fallback); }
void SetInt(std::string_view key, int value) { Store().SetInt(key, value); }
void SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }

}  // namespace engine::prefs
