// A player's phone may end the game at any moment (out of battery, swiped away, killed by the system). Runs of the
// built-in player are killed with SIGKILL at random moments, over and over on one data folder; each time the
// store must be whole, keep all it had committed, and the next start must come up showing that progress.
#include <sqlite3.h>

#include <chrono>
#include <map>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "engine/prefs/prefs_sql.h"
#include "fault/child_process.h"
#include "fault/fault_scale.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

struct StoreSnapshot {
  bool exists = false;
  std::string integrity;
  std::map<std::string, long long> ints;
};

// Read with plain SQLite, read-only, so the check itself cannot repair anything.
StoreSnapshot ReadStore(const fs::path& file) {
  StoreSnapshot s;
  if (!fs::exists(file)) return s;
  s.exists = true;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    s.integrity = sqlite3_errmsg(db);
    sqlite3_close(db);
    return s;
  }
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    s.integrity = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  else
    s.integrity = sqlite3_errmsg(db);
  sqlite3_finalize(st);
  // A kill during the very first start can leave a file with no table yet: that holds nothing.
  if (sqlite3_prepare_v2(db, engine::prefs_sql::kSelectAll, -1, &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW)
      if (std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))) == engine::prefs_sql::kKindInt)
        s.ints[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = sqlite3_column_int64(st, 2);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return s;
}

long long Saved(const StoreSnapshot& s, const std::string& key) {
  const auto it = s.ints.find(key);
  return it == s.ints.end() ? 0 : it->second;
}

bool AnythingSetAside(const fs::path& dir) {
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find(".damaged-") != std::string::npos) return true;
  return false;
}

class KillTrialTest : public ::testing::TestWithParam<int> {};

TEST_P(KillTrialTest, EveryKillLeavesAWholeStoreAndTheNextStartShowsItsProgress) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "run in the release build: the sanitizers only slow the store down here";
#endif
  const int group = GetParam();
  ScratchDir dir;
  const fs::path store = dir.Path() / "prefs.sqlite3";
  const fs::path log = dir.Path() / "run.log";
  std::mt19937 rng(static_cast<unsigned>(7919 * (group + 1)));
  // From start-up (content, art, sound) through several levels of play.
  std::uniform_int_distribution<int> killAfterMs(20, 2500);
  long long levelBefore = 0;
  bool levelEnded = false;
  const int trials = 10 * fault::Scale();
  for (int trial = 0; trial < trials; ++trial) {
    const int waitMs = killAfterMs(rng);
    SCOPED_TRACE("trial " + std::to_string(trial) + ", killed after " + std::to_string(waitMs) + " ms");
    const fault::Child game = fault::Spawn({"--headless", "--autoplay", "--seconds", "100000", "--seed",
                                            std::to_string(trial + 1), "--data-dir", dir.Path().string()},
                                           log);
    ASSERT_GT(game.pid, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
    kill(game.pid, SIGKILL);
    const int ended = fault::Wait(game);
    EXPECT_TRUE(ended == 128 + SIGKILL || ended == 0) << fault::ReadAll(log);

    const StoreSnapshot left = ReadStore(store);
    if (left.exists) {
      ASSERT_EQ(left.integrity, "ok");
    }
    const long long level = Saved(left, "level");
    EXPECT_GE(level, levelBefore) << "a committed level was lost";

    // The next start opens that store as it is and shows the same progress, the owed reward paid.
    ASSERT_EQ(fault::Run({"--headless", "--frames", "2", "--data-dir", dir.Path().string()}, log), 0)
        << fault::ReadAll(log);
    const nlohmann::json state = fault::StateLine(fault::ReadAll(log));
    ASSERT_TRUE(state.is_object()) << fault::ReadAll(log);
    EXPECT_EQ(state["level"].get<long long>(), level);
    EXPECT_EQ(state["money"].get<long long>(), Saved(left, "money") + Saved(left, "pendingReward"));
    EXPECT_FALSE(AnythingSetAside(dir.Path())) << "a store left by a kill was taken for damaged";
    levelBefore = level;
    levelEnded = levelEnded || level > 0 || Saved(left, "money") > 0 || Saved(left, "pendingReward") > 0;
  }
  EXPECT_TRUE(levelEnded) << "no run got as far as a level end; the trials only tried start-up";
}

// Groups run side by side, each on a data folder of its own.
INSTANTIATE_TEST_SUITE_P(Fault, KillTrialTest, ::testing::Range(0, 4));

}  // namespace
