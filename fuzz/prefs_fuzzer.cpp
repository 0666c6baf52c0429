// The preference store opened on arbitrary bytes as its file: every key it
// holds is read, one is written, the store closed and opened again, and the
// written value must be there when the store kept a file. Damaged files are moved aside by the store;
// the directory is emptied between inputs.
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/preference_store.h"
#include "game/core/prefs_keys.h"
#include "scratch.h"

namespace {

namespace fs = std::filesystem;

const fs::path& DataDir() {
  static const fs::path dir = fuzz::ScratchRoot() / "data";
  return dir;
}

// The keys in the file as SQLite sees them, read past the store; nothing if it is no database of ours.
std::vector<std::string> KeysInFile(const fs::path& file) {
  std::vector<std::string> keys;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key FROM prefs", -1, &stmt, nullptr) == SQLITE_OK) {
      while (sqlite3_step(stmt) == SQLITE_ROW && keys.size() < 1000) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        if (text) keys.emplace_back(reinterpret_cast<const char*>(text), sqlite3_column_bytes(stmt, 0));
      }
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close_v2(db);
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::log::SetEcho(std::getenv("HOPSHOT_FUZZ_LOG") != nullptr);  // HOPSHOT_FUZZ_LOG=1: show the log lines
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::error_code ec;
  fs::remove_all(DataDir(), ec);
  fs::create_directories(DataDir());
  const fs::path file = DataDir() / "prefs.sqlite3";
  fuzz::WriteFile(file, data, size);
  engine::log::Clear();

  std::vector<std::string> keys = KeysInFile(file);
  for (std::string_view k : {game::keys::kLevel, game::keys::kMoney, game::keys::kUsingIndex,
                             game::keys::kLastFillValue, game::keys::kMaxScore, game::keys::kPendingReward})
    keys.emplace_back(k);
  const int written = static_cast<int>(size);
  bool onDisk = false;
  {
    auto store = engine::PreferenceStore::Open(DataDir());
    static volatile long long sink = 0;  // keeps the reads from being optimised away
    for (const std::string& k : keys)
      sink = sink + store->GetInt(k) + static_cast<long long>(store->GetFloat(k) != 0.0f) + store->HasKey(k);
    store->SetInt(game::keys::kLevel, written);
    onDisk = !store->Path().empty();
  }
  // Nothing committed may be lost: the store this directory opens next has the value. (A store that could not
  // use its file said so and kept to memory; that is no loss of what it committed.)
  auto again = engine::PreferenceStore::Open(DataDir());
  if (onDisk && again->GetInt(game::keys::kLevel, -1) != written) __builtin_trap();
  return 0;
}
