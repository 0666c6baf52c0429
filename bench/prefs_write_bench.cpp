// Cost of one committed preference write, next to the bare SQLite upsert it is built on.
//
// Run: build/bench/prefs_write_bench
//
// Both write into a temp dir with the same table, journal_mode=WAL and
// synchronous=NORMAL (from engine/prefs/prefs_sql.h), alternating values so
// every write really changes the row.
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/prefs/preference_store.h"
#include "engine/prefs/prefs_sql.h"

namespace {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "hopshot-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

void StoreSetInt(benchmark::State& state) {
  TempDir dir;
  auto store = engine::PreferenceStore::Open(dir.Path());
  if (store->Path().empty()) {
    state.SkipWithError("store fell back to memory");
    return;
  }
  int value = 0;
  for (auto _ : state) {
    store->SetInt("money", value);
    value ^= 1;
  }
}
BENCHMARK(StoreSetInt);

void BareSqliteUpsert(benchmark::State& state) {
  TempDir dir;
  const std::string file = (dir.Path() / "bare.sqlite3").string();
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  bool ok =
      sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
      sqlite3_exec(db, engine::prefs_sql::kJournalMode, nullptr, nullptr, nullptr) == SQLITE_OK &&
      sqlite3_exec(db, engine::prefs_sql::kSynchronous, nullptr, nullptr, nullptr) == SQLITE_OK &&
      sqlite3_exec(db, engine::prefs_sql::kCreateTable, nullptr, nullptr, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v3(db, engine::prefs_sql::kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr) == SQLITE_OK;
  int value = 0;
  for (auto _ : state) {
    if (!ok) break;
    sqlite3_bind_text(upsert, 1, "money", -1, SQLITE_STATIC);
    sqlite3_bind_text(upsert, 2, engine::prefs_sql::kKindInt, -1, SQLITE_STATIC);
    sqlite3_bind_int(upsert, 3, value);
    ok = sqlite3_step(upsert) == SQLITE_DONE;
    sqlite3_reset(upsert);
    value ^= 1;
  }
  if (!ok) state.SkipWithError(sqlite3_errmsg(db));
  sqlite3_finalize(upsert);
  sqlite3_close(db);
}
BENCHMARK(BareSqliteUpsert);

}  // namespace

BENCHMARK_MAIN();
