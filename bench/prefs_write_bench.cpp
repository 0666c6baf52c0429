// Cost of one preference write, next to the bare SQLite upsert it is built on.
//
// Run: build/bench/prefs_write_bench
//
// StoreSetInt is what a write costs the game's thread: the value is handed to
// the store's writer thread, which commits it. StoreSetIntUntilSaved waits for
// that commit too, the whole cost of a write made durable. Both write into a
// temp dir with the same table, journal_mode=WAL and synchronous=NORMAL (from
// engine/prefs/prefs_sql.h) as the bare upsert, alternating values so every
// write really changes the row.
#include <sqlite3.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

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

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A store in `dir`; nullptr (the benchmark skipped) when it could only keep its values in memory.
std::unique_ptr<engine::PreferenceStore> OpenOnDisk(const TempDir& dir, benchmark::State& state) {
  auto store = engine::PreferenceStore::Open(dir.Path());
  if (!store->Path().empty()) return store;
  state.SkipWithError("store fell back to memory");
  return nullptr;
}

void StoreSetInt(benchmark::State& state) {
  TempDir dir;
  auto store = OpenOnDisk(dir, state);
  if (!store) return;
  int value = 0;
  for (auto _ : state) {
    store->SetInt("money", value);
    value ^= 1;
  }
  // Outside the timing: the writer's backlog must not spill into the next benchmark.
  if (!store->WaitUntilSaved()) state.SkipWithError("the writes were not saved");
}
BENCHMARK(StoreSetInt);

// As the game writes: now and then, to a writer that has gone to sleep, so each write also wakes it. Only the
// write itself is timed.
void StoreSetIntToASleepingWriter(benchmark::State& state) {
  TempDir dir;
  auto store = OpenOnDisk(dir, state);
  if (!store) return;
  int value = 0;
  double threadCpu = 0.0;
  for (auto _ : state) {
    const double cpuStart = ThreadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    store->SetInt("money", value);
    const auto end = std::chrono::steady_clock::now();
    threadCpu += ThreadCpuSeconds() - cpuStart;
    if (!store->WaitUntilSaved()) {
      state.SkipWithError("the write was not saved");
      break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    value ^= 1;
  }
  // Unlike the wall time, untouched by the game's thread being put aside for another on a busy machine.
  state.counters["game_thread_cpu_ns"] =
      benchmark::Counter(threadCpu * 1e9 / static_cast<double>(state.iterations()), benchmark::Counter::kDefaults);
}
BENCHMARK(StoreSetIntToASleepingWriter)->UseManualTime()->Iterations(3000);

void StoreSetIntUntilSaved(benchmark::State& state) {
  TempDir dir;
  auto store = OpenOnDisk(dir, state);
  if (!store) return;
  int value = 0;
  for (auto _ : state) {
    store->SetInt("money", value);
    if (!store->WaitUntilSaved()) {
      state.SkipWithError("the write was not saved");
      break;
    }
    value ^= 1;
  }
}
BENCHMARK(StoreSetIntUntilSaved);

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
