// Store files the fuzzer found trouble with (fuzz/regressions/prefs/): each is
// opened as the game would, every key read, one written, and the store opened
// again. Nothing may crash, a file that cannot be used is set aside, and the
// value written must be there when the store is opened again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"
#include "engine/prefs/preference_store.h"
#include "support/fuzz_regressions.h"
#include "support/scratch_dir.h"

namespace engine {
namespace {

TEST(PreferenceStoreRegressionTest, FoundFilesOpenAndKeepWhatIsWritten) {
  const auto files = testing_support::FuzzRegressions("prefs");
  ASSERT_FALSE(files.empty()) << testing_support::FuzzRegressionDir("prefs");
  log::SetEcho(false);
  for (const auto& input : files) {
    SCOPED_TRACE(input.filename().string());
    ScratchDir dir;
    std::ofstream(dir.Path() / "prefs.sqlite3", std::ios::binary) << testing_support::ReadBytes(input);
    log::Clear();
    {
      auto store = PreferenceStore::Open(dir.Path());
      for (const char* key : {"level", "money", "usingIndex", "lastFillValue"}) {
        store->GetInt(key);
        store->GetFloat(key);
      }
      store->SetInt("level", 7);
      EXPECT_FALSE(store->Path().empty()) << "a file the store cannot use is set aside, not kept in memory only";
    }
    auto again = PreferenceStore::Open(dir.Path());
    EXPECT_EQ(again->GetInt("level", -1), 7);
  }
  log::SetEcho(true);
}

}  // namespace
}  // namespace engine
