// The whole game, headless with the bot playing, while another process holds its store's write lock (a second
// copy of the game on the same data folder, a backup tool): it must play on at full speed and save everything
// once the lock goes.
//
// Two runs go side by side on the same machine, one on a free store and one on a locked one, so that a busy
// machine slows both alike. The lock lasts until the first of them ends (several seconds). A game that waited
// for the lock would stand still all that time and take about twice as long.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/lock_holder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The length of the bot's game in simulated seconds: a few wall seconds on a development machine.
constexpr const char* kSeconds = "600";

struct GameRun {
  int exitCode = -1;
  std::string out;
  double wallSeconds = 0.0;
};

GameRun RunHopshot(const std::string& args) {
  const std::string command = std::string(HOPSHOT_BINARY) + " " + args + " 2>&1";
  GameRun r;
  const Clock::time_point start = Clock::now();
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buffer{};
  while (fgets(buffer.data(), buffer.size(), pipe)) r.out += buffer.data();
  const int status = pclose(pipe);
  r.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// Every saved row, as text, in key order.
std::vector<std::string> SavedRows(const fs::path& file) {
  std::vector<std::string> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key || ' ' || kind || ' ' || quote(value) FROM prefs ORDER BY key", -1, &stmt,
                           nullptr) == SQLITE_OK) {
      while (sqlite3_step(stmt) == SQLITE_ROW)
        rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return rows;
}

class LockedStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("hopshot-fault-locked-store-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(LockedStoreTest, TheGamePlaysOnAtFullSpeedAndSavesEverythingOnceTheLockGoes) {
  const fs::path free = dir_ / "free";
  const fs::path locked = dir_ / "locked";
  // Both start from the same saved state, a store that already exists (a lock needs a file to hold).
  for (const fs::path& data : {free, locked}) {
    const GameRun boot = RunHopshot("--headless --frames 1 --data-dir " + data.string());
    ASSERT_EQ(boot.exitCode, 0) << boot.out;
  }
  ASSERT_EQ(SavedRows(free / "prefs.sqlite3"), SavedRows(locked / "prefs.sqlite3"));

  LockHolder holder(locked / "prefs.sqlite3");
  ASSERT_TRUE(holder.Locked());
  GameRun onFree, onLocked;
  std::atomic<int> finished{0};
  const std::string args = std::string("--headless --autoplay --seconds ") + kSeconds + " --data-dir ";
  std::thread freeRun([&] {
    onFree = RunHopshot(args + free.string());
    ++finished;
  });
  std::thread lockedRun([&] {
    onLocked = RunHopshot(args + locked.string());
    ++finished;
  });
  const Clock::time_point lockStart = Clock::now();
  while (finished.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const double lockSeconds = std::chrono::duration<double>(Clock::now() - lockStart).count();
  holder.Release();
  freeRun.join();
  lockedRun.join();

  ASSERT_EQ(onFree.exitCode, 0) << onFree.out;
  ASSERT_EQ(onLocked.exitCode, 0) << onLocked.out;
  EXPECT_NE(onLocked.out.find("is locked by another program"), std::string::npos) << onLocked.out;
  EXPECT_NE(onLocked.out.find("is free again"), std::string::npos) << onLocked.out;
  EXPECT_LT(onLocked.wallSeconds, 1.5 * onFree.wallSeconds) << "free store " << onFree.wallSeconds << " s, locked for "
                                                            << lockSeconds << " s: " << onLocked.wallSeconds << " s";
  EXPECT_EQ(SavedRows(locked / "prefs.sqlite3"), SavedRows(free / "prefs.sqlite3"));
}

}  // namespace
