/*
 * Tests the SQLite-backed preference store: typed round trips, what survives reopening, and what
 * happens when its file is damaged, read-only, removed or locked. Many tests let one store go out
 * of scope and open another on the same directory to see what reached the disk, so the scopes and
 * resets are part of the test. Crash cases run in a forked child that kills itself, and the parent
 * reads what it left. The log is process-wide and its "prefs" lines are counted, so it is cleared
 * just before the part being measured.
 */
#include "engine/prefs/preference_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "support/lock_holder.h"
#include "support/scratch_dir.h"

namespace engine {
namespace {

// Other modules' lines are passed over; the comparison adds 0 or 1.
int PrefsLogLines() {
  int n = 0;
  for (const log::Entry& e : log::Entries()) n += e.module == "prefs";
  return n;
}

// One string, to search for a phrase and to show as the message when a count is wrong.
std::string PrefsLog() {
  std::string all;
  for (const log::Entry& e : log::Entries())
    if (e.module == "prefs") all += e.message + "\n";
  return all;
}

// Binary, so the bytes can be compared exactly. A missing file reads as an empty string, so
// existence has to be checked separately where it matters.
std::string Read(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces what the file held, which lets the damage cases read a store, alter the bytes and write
// them back. The stream closes at the end of the statement, before anything else opens the file.
void Write(const std::filesystem::path& p, const std::string& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// Runs SQL against `file` with a plain connection, as a tool or older build would.
void RunSql(const std::filesystem::path& file, const std::string& sql) {
  std::filesystem::create_directories(file.parent_path());
  sqlite3* db = nullptr;
  // SQLite creates the file if there is none, so this also builds databases from nothing. The
  // ASSERT leaves only this helper, not the calling test.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  // sqlite3_free accepts null, so the successful path needs no branch.
  sqlite3_free(error);
  sqlite3_close(db);
}

// Leaves out the -wal and -shm copies, so a database moved with both counts as one.
std::vector<std::filesystem::path> DamagedCopies(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("prefs.sqlite3.damaged-") && !name.ends_with("-wal") && !name.ends_with("-shm"))
      found.push_back(entry.path());
  }
  return found;
}

// Runs `body` in a child process and returns its exit code (or 128 + signal).
int RunInChild(const std::function<int()>& body) {
  const pid_t pid = fork();
  // _exit skips the exit handlers and the flushing of buffers inherited from the parent, which
  // could otherwise print test output twice.
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  // SIGKILL is 9, so a killed child gives 137, well away from the small codes the bodies return.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

struct IntCase {
  const char* key;
  int value;
};
struct FloatCase {
  const char* key;
  float value;
};

// The range limits, an empty key, a key with quotes that would break SQL built by pasting text,
// and a key outside ASCII.
const std::vector<IntCase> kInts = {
    {"level", 0},
    {"money", 1},
    {"usingIndex", -1},
    {"max", std::numeric_limits<int>::max()},
    {"min", std::numeric_limits<int>::min()},
    {"", 17},
    {"quote'and\"space key", 5},
    {"ключ-ü", 99},
};
// Values that lose bits easily: negative zero, the smallest denormal, the infinities, and
// fractions such as 0.1 that a short decimal text would change.
const std::vector<FloatCase> kFloats = {
    {"maxScore", 0.0f},
    {"negZero", -0.0f},
    {"tenth", 0.1f},
    {"third", 1.0f / 3.0f},
    {"neg", -12345.678f},
    {"fltMax", std::numeric_limits<float>::max()},
    {"fltLowest", std::numeric_limits<float>::lowest()},
    {"fltMin", std::numeric_limits<float>::min()},
    {"denorm", std::numeric_limits<float>::denorm_min()},
    {"inf", std::numeric_limits<float>::infinity()},
    {"negInf", -std::numeric_limits<float>::infinity()},
};

void ExpectHoldsAll(const PreferenceStore& store) {
  for (const IntCase& c : kInts) EXPECT_EQ(store.GetInt(c.key), c.value) << "key '" << c.key << "'";
  for (const FloatCase& c : kFloats) {
    // Compares bits rather than values, because -0.0f == 0.0f would hide a lost sign.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(store.GetFloat(c.key)), std::bit_cast<std::uint32_t>(c.value))
        << "key '" << c.key << "' read " << store.GetFloat(c.key) << " wrote " << c.value;
  }
}

// The two tables share no key, so the second loop overwrites nothing the first one set.
void SetAll(PreferenceStore& store) {
  for (const IntCase& c : kInts) store.SetInt(c.key, c.value);
  for (const FloatCase& c : kFloats) store.SetFloat(c.key, c.value);
}

class PreferenceStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { log::Clear(); }
  // The fixture does not create this directory, so Open has to; tests that want something else in
  // its place can put it there first.
  std::filesystem::path DataDir() const { return scratch_.Path() / "data"; }
  std::filesystem::path File() const { return DataDir() / "prefs.sqlite3"; }

  ScratchDir scratch_;
};

TEST_F(PreferenceStoreTest, InMemoryStoreRoundTripsAndTouchesNoDisk) {
  auto store = PreferenceStore::InMemory();
  SetAll(*store);
  ExpectHoldsAll(*store);
  EXPECT_TRUE(store->Path().empty());
  // Even the data directory must not have been created.
  EXPECT_TRUE(std::filesystem::is_empty(scratch_.Path()));
}

TEST_F(PreferenceStoreTest, FileStoreRoundTripsAndSurvivesReopening) {
  {
    // The inner scope destroys the store before the file is opened again, so the reopened one can
    // only know what was saved.
    auto store = PreferenceStore::Open(DataDir());
    EXPECT_EQ(store->Path(), File());
    SetAll(*store);
    ExpectHoldsAll(*store);
  }
  EXPECT_TRUE(std::filesystem::exists(File()));
  auto reopened = PreferenceStore::Open(DataDir());
  ExpectHoldsAll(*reopened);
  EXPECT_EQ(PrefsLogLines(), 0) << PrefsLog();
}

TEST_F(PreferenceStoreTest, AbsentKeysGiveTheFallback) {
  auto store = PreferenceStore::Open(DataDir());
  store->SetInt("present", 1);
  // Several fallbacks, so that a fixed default value could not pass for the one handed in.
  for (int fallback : {0, 42, -7}) {
    EXPECT_EQ(store->GetInt("absent", fallback), fallback);
    EXPECT_EQ(store->GetInt("Present", fallback), fallback) << "keys are case-sensitive";
  }
  for (float fallback : {0.0f, 2.5f, -1.0f}) EXPECT_EQ(store->GetFloat("absent", fallback), fallback);
  EXPECT_EQ(store->GetInt("absent"), 0);
  EXPECT_EQ(store->GetFloat("absent"), 0.0f);
  EXPECT_FALSE(store->HasKey("absent"));
  EXPECT_TRUE(store->HasKey("present"));
}

TEST_F(PreferenceStoreTest, ReadingWithTheOtherTypeGivesTheFallbackAlsoAfterReopen) {
  {
    auto store = PreferenceStore::Open(DataDir());
    store->SetInt("money", 5);
    store->SetFloat("speed", 1.5f);
    store->SetInt("switched", 1);
    // A key holds one value of one kind: the float replaces the int, so reading an int later gives
    // the fallback 9 and not the old 1.
    store->SetFloat("switched", 2.5f);
  }
  auto store = PreferenceStore::Open(DataDir());
  EXPECT_EQ(store->GetFloat("money", 7.0f), 7.0f);
  EXPECT_EQ(store->GetInt("money", 3), 5);
  EXPECT_EQ(store->GetInt("speed", 3), 3);
  EXPECT_EQ(store->GetFloat("speed"), 1.5f);
  EXPECT_EQ(store->GetInt("switched", 9), 9);
  EXPECT_EQ(store->GetFloat("switched"), 2.5f);
}

// The game installs its new store before the old one closes: the new one must read all the old one has set.
TEST_F(PreferenceStoreTest, AStoreOpenedBesideOneStillWritingReadsEverythingItSet) {
  auto first = PreferenceStore::Open(DataDir());
  // Nothing waits for these writes to be saved, so the second store may open while some are still
  // on their way to the file.
  for (int i = 0; i < 300; ++i) first->SetInt("key" + std::to_string(i), i);
  first->SetInt("level", 9);
  auto second = PreferenceStore::Open(DataDir());
  EXPECT_EQ(second->GetInt("level"), 9);
  EXPECT_EQ(second->GetInt("key299"), 299);
}

TEST_F(PreferenceStoreTest, LatestWriteWinsAcrossReopen) {
  {
    auto store = PreferenceStore::Open(DataDir());
    for (int level = 1; level <= 5; ++level) store->SetInt("level", level);
    // Setting the value the key already has must not disturb what was stored.
    store->SetInt("level", 5);
  }
  EXPECT_EQ(PreferenceStore::Open(DataDir())->GetInt("level"), 5);
}

TEST_F(PreferenceStoreTest, NanStaysNan) {
  { PreferenceStore::Open(DataDir())->SetFloat("broken", std::numeric_limits<float>::quiet_NaN()); }
  auto store = PreferenceStore::Open(DataDir());
  // SQLite turns a NaN bound as a number into NULL, so the key must not be mistaken for one
  // without a value.
  EXPECT_TRUE(store->HasKey("broken"));
  EXPECT_TRUE(std::isnan(store->GetFloat("broken")));
}

// Saved means committed: a kill -9 right after loses none of it.
TEST_F(PreferenceStoreTest, WritesAreCommittedWithoutACleanShutdown) {
  const int code = RunInChild([this] {
    // release() gives up ownership, so no destructor runs and nothing is tidied up before the
    // kill.
    auto store = PreferenceStore::Open(DataDir()).release();  // never closed
    store->SetInt("level", 7);
    store->SetInt("money", 1200);
    store->SetFloat("maxScore", 98.25f);
    store->SetInt("level", 8);
    // A code of 3 means saving failed; without it the parent could not tell that from a commit
    // lost in the kill.
    if (!store->WaitUntilSaved()) return 3;
    raise(SIGKILL);
    return 0;
  });
  ASSERT_EQ(code, 128 + SIGKILL);
  std::filesystem::path wal = File();
  wal += "-wal";
  // SQLite folds the log into the database when its last connection closes cleanly, so a filled
  // -wal shows that no clean shutdown took place.
  EXPECT_GT(std::filesystem::file_size(wal), 0u) << "the child should have left its commits in the WAL";
  auto store = PreferenceStore::Open(DataDir());
  EXPECT_EQ(store->GetInt("level"), 8);
  EXPECT_EQ(store->GetInt("money"), 1200);
  EXPECT_EQ(store->GetFloat("maxScore"), 98.25f);
}

// A process killed inside a group leaves none of the group's writes; one killed after it leaves all of them.
TEST_F(PreferenceStoreTest, AGroupOfWritesIsCommittedWholeOrNotAtAll) {
  for (const bool killedInside : {true, false}) {
    SCOPED_TRACE(killedInside ? "killed inside the group" : "killed after it");
    // Each round starts from nothing, so the second cannot read values left by the first.
    std::filesystem::remove_all(DataDir());
    const int code = RunInChild([this, killedInside] {
      auto store = PreferenceStore::Open(DataDir()).release();  // never closed
      store->SetInt("money", 100);
      if (!store->WaitUntilSaved()) return 3;
      store->BeginGroup();
      store->SetInt("money", 250);
      store->BeginGroup();  // groups nest: only the outermost commits
      store->SetInt("pending", 0);
      store->EndGroup();
      // Expectations that fail in the child would not reach the parent, so the child reports
      // through its exit code.
      if (store->GetInt("money") != 250) return 2;  // reads see the group at once
      if (!killedInside) store->EndGroup();
      // In the round killed inside the group, the outer group is still open here. The wait has to
      // succeed all the same, so it must not count writes whose group has not ended.
      if (!store->WaitUntilSaved()) return 3;
      raise(SIGKILL);
      return 0;
    });
    ASSERT_EQ(code, 128 + SIGKILL);
    auto store = PreferenceStore::Open(DataDir());
    // The 100 was saved before the group began, so it is what remains when the group is lost; 250
    // and "pending" appear together or not at all.
    EXPECT_EQ(store->GetInt("money"), killedInside ? 100 : 250);
    EXPECT_EQ(store->HasKey("pending"), !killedInside);
  }
}

// Our store as a kill -9 leaves it: its last commits only in the -wal, never folded into the database.
void MakeKilledStore(const std::filesystem::path& file) {
  const int code = RunInChild([&file] {
    auto store = PreferenceStore::Open(file.parent_path()).release();  // never closed
    for (const char* key : {"level", "money", "Attempt"}) store->SetInt(key, 3);
    if (!store->WaitUntilSaved()) return 3;
    raise(SIGKILL);
    return 0;
  });
  ASSERT_EQ(code, 128 + SIGKILL);
  // Confirms that the commits are in the log, since the cases built on this would otherwise test
  // nothing. An ASSERT here leaves only the helper, so callers must check for fatal failures.
  ASSERT_GT(std::filesystem::file_size(file.string() + "-wal"), 0u);
}

// The names files were set aside under, each without its -wal/-shm/-journal.
std::set<std::string> DamagedStems(const std::filesystem::path& dir) {
  // A set, so a database and its companions fall together into one stem. A stem is listed even
  // when only companions carry it, as with a log whose database was gone.
  std::set<std::string> stems;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    if (!name.starts_with("prefs.sqlite3.damaged-")) continue;
    for (const char* suffix : {"-wal", "-shm", "-journal"})
      if (name.ends_with(suffix)) name.resize(name.size() - std::strlen(suffix));
    stems.insert((dir / name).string());
  }
  return stems;
}

// Every way the store's file can be found damaged, unusable or odd at start: what is not ours is set aside as it
// was (never deleted, never read into the store) with one log line, and a fresh store starts; what is ours is
// read as far as it can be, with one line for what was not.
TEST_F(PreferenceStoreTest, DamagedStoresAreSetAsideAndAFreshStoreStarts) {
  using Path = std::filesystem::path;
  // make builds the file before the store opens it. Whether setAside is empty decides which half
  // of the loop below runs; check and lines are used only for a store that is kept.
  struct Case {
    const char* what;
    std::function<void(const Path&)> make;
    // Suffixes of the store's name ("" the database itself) that must be set aside as they were; none: kept.
    std::vector<std::string> setAside = {""};
    // For a store that is kept: what it must read. Lines: what the open and these reads log.
    std::function<void(const PreferenceStore&)> check = nullptr;
    int lines = 1;
  };
  // Builds a genuine file through the store itself. The store closes when the lambda returns, so
  // callers may then alter the file's bytes.
  auto ourStore = [](const Path& file, int keys) {
    auto store = PreferenceStore::Open(file.parent_path());
    for (int i = 0; i < keys; ++i) store->SetInt("key" + std::to_string(i), i);
  };
  const std::vector<Case> cases = {
      {"random bytes",
       [](const Path& file) {
         // A fixed seed, so each run meets the same bytes.
         std::mt19937 rng(1234);
         std::string bytes(5000, '\0');
         for (char& b : bytes) b = static_cast<char>(rng());
         Write(file, bytes);
       }},
      {"a few bytes", [](const Path& file) { Write(file, "level=3\n"); }},
      {"truncated",
       [&](const Path& file) {
         ourStore(file, 400);
         std::string bytes = Read(file);
         ASSERT_GT(bytes.size(), 3u * 4096u);
         // Half the size plus 100 ends in the middle of a page: 16384 bytes would be cut to 8292.
         bytes.resize(bytes.size() / 2 + 100);
         Write(file, bytes);
       }},
      {"flipped header bytes",
       [&](const Path& file) {
         ourStore(file, 5);
         std::string bytes = Read(file);
         // The first 16 bytes, SQLite's signature, stay as they are, so the file still looks like
         // a database until the rest of the header is read.
         for (std::size_t i = 16; i < 24; ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x5a);
         Write(file, bytes);
       }},
      // SQLite answers "unsupported file format", which is no damage code: it must still be set aside.
      {"a header naming a schema format SQLite cannot read",
       [&](const Path& file) {
         ourStore(file, 5);
         std::string bytes = Read(file);
         // Bytes 44 to 47 of the header hold the schema format number, high byte first. SQLite
         // knows 1 to 4, so 5 is one too many.
         bytes[47] = 5;
         Write(file, bytes);
       }},
      {"SQLite file of another program",
       [](const Path& file) {
         // A healthy database that opens without any error; only its contents show that it is not
         // a preference store.
         RunSql(file, "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1);");
       }},
      {"prefs table with other columns",
       [](const Path& file) {
         // The table has the expected name, so looking for the name alone would accept it.
         RunSql(file, "CREATE TABLE prefs (name TEXT, number INTEGER); INSERT INTO prefs VALUES ('level', 3);");
       }},
      {"prefs table without a unique key",
       [](const Path& file) {
         // The columns fit, but without a unique key a second write to "level" could add a row
         // instead of replacing the first.
         RunSql(file, "CREATE TABLE prefs (key TEXT, kind TEXT, value); INSERT INTO prefs VALUES ('level','int',3);");
       }},
      {"another program's application_id",
       [](const Path& file) {
         // Here the table itself fits, and the application_id is what marks the file as another
         // program's.
         RunSql(file, "PRAGMA application_id=77; CREATE TABLE prefs (key TEXT PRIMARY KEY, kind TEXT, value);");
       }},
      {"our store with corrupt pages",
       [&](const Path& file) {
         ourStore(file, 400);
         std::string bytes = Read(file);
         ASSERT_GT(bytes.size(), 8192u);
         // Starting at 4096 leaves the first page whole, so the header still reads well and the
         // damage lies in the pages behind it. Every seventh byte is overwritten.
         for (std::size_t i = 4096; i < bytes.size(); i += 7) bytes[i] = static_cast<char>(i * 31);
         Write(file, bytes);
       }},
      // The keys are the table's b-tree keys: a byte flipped in one leaves the pages whole but the keys out of
      // order, which only a full integrity check sees; read as it is, "TIMElevel" would silently be gone.
      {"our store with a key flipped out of order",
       [](const Path& file) {
         {
           auto store = PreferenceStore::Open(file.parent_path());
           for (const char* key : {"Attempt", "SIZElevel", "TIMElevel", "level", "money"}) store->SetInt(key, 3);
         }
         std::string bytes = Read(file);
         const std::size_t at = bytes.find("TIMElevel");
         ASSERT_NE(at, std::string::npos);
         // "zIMElevel" sorts after "level" and "money" but still sits in front of them, which
         // breaks the order a key search relies on.
         bytes[at] = 'z';
         Write(file, bytes);
       }},
      // A -wal holds commits of some database; beside no database, or an empty one, it is no fresh store's.
      {"a write-ahead log without its database",
       [](const Path& file) {
         MakeKilledStore(file);
         // Only the database goes; the -wal and -shm of the killed store stay behind.
         std::filesystem::remove(file);
       },
       {"-wal", "-shm"}},
      {"a write-ahead log beside an empty database",
       [](const Path& file) {
         MakeKilledStore(file);
         // SQLite takes a file of zero bytes for a new database, so the file alone would raise no
         // error.
         std::filesystem::resize_file(file, 0);
       },
       {"", "-wal", "-shm"}},
      // A FIFO would block the first read for good: it is moved, not read.
      {"a FIFO named as the store",
       [](const Path& file) {
         std::filesystem::create_directories(file.parent_path());
         ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
       }},
      {"a directory named as the store",
       [](const Path& file) {
         std::filesystem::create_directories(file);
         // The directory is not empty, so it cannot simply be removed to make room for a new file.
         Write(file / "level", "3");
       }},
      // Ours, with rows whose value is of the other kind than the key is read as: a whole float still counts
      // for an int key; nothing else is guessed at. Each is said once.
      {"rows of the wrong kind",
       [&](const Path& file) {
         ourStore(file, 1);
         // Added by a plain connection, because the store's own setters write a kind that matches
         // the value.
         RunSql(file,
                "INSERT INTO prefs VALUES ('level', 'float', 3.0), ('TIMElevel', 'float', 2.5),"
                " ('money', 'int', 120.0), ('Attempt', 'int', 2.5), ('maxScore', 'int', 7),"
                " ('lastFillValue', 'float', 4);");
       },
       {},
       [](const PreferenceStore& store) {
         // The second round must give the same answers and add nothing to the log: the expected 4
         // lines cover the open and both rounds.
         for (int twice = 0; twice < 2; ++twice) {
           EXPECT_EQ(store.GetInt("level"), 3);
           EXPECT_EQ(store.GetInt("TIMElevel", -1), -1);
           EXPECT_EQ(store.GetInt("money"), 120);
           // Marked int but holding 2.5, so it cannot be used and counts as absent, while the
           // 120.0 of "money" is whole and can.
           EXPECT_FALSE(store.HasKey("Attempt"));
           EXPECT_EQ(store.GetFloat("maxScore", 1.5f), 1.5f);
           EXPECT_EQ(store.GetFloat("lastFillValue"), 4.0f);
           EXPECT_EQ(store.GetInt("key0", -1), 0);
         }
       },
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir scratch;
    const Path dir = scratch.Path() / "data";
    const Path file = dir / "prefs.sqlite3";
    c.make(file);
    // An ASSERT inside make leaves only that lambda, so the loop has to stop here itself rather
    // than go on with a half-built file.
    if (::testing::Test::HasFatalFailure()) return;
    std::vector<std::string> originals;
    std::vector<std::filesystem::file_type> types;
    for (const std::string& suffix : c.setAside) {
      types.push_back(std::filesystem::symlink_status(file.string() + suffix).type());
      // Only regular files are read: opening the FIFO would block, and a directory has no bytes.
      // For those the type alone is compared later.
      originals.push_back(types.back() == std::filesystem::file_type::regular ? Read(file.string() + suffix) : "");
    }
    // Cleared after make, because several cases build their file with a store that may log too.
    log::Clear();

    auto store = PreferenceStore::Open(dir);
    // The new store takes over the usual name, whatever stood there before.
    EXPECT_EQ(store->Path(), file);

    if (c.setAside.empty()) {
      EXPECT_TRUE(DamagedStems(dir).empty());
      c.check(*store);
      EXPECT_EQ(PrefsLogLines(), c.lines) << PrefsLog();
      EXPECT_NE(PrefsLog().find(file.string()), std::string::npos) << PrefsLog();
      store->SetInt("level", 5);
      store.reset();
      log::Clear();
      // The new int must replace the row of the wrong kind, so after reopening no log line has
      // reason to name this key.
      EXPECT_EQ(PreferenceStore::Open(dir)->GetInt("level"), 5);
      EXPECT_EQ(PrefsLog().find("'level'"), std::string::npos) << "written back as an int\n" << PrefsLog();
      continue;
    }
    const std::set<std::string> stems = DamagedStems(dir);
    // Fatal on failure, since the next line takes the first element.
    ASSERT_EQ(stems.size(), 1u);
    const std::string stem = *stems.begin();
    for (std::size_t i = 0; i < c.setAside.size(); ++i) {
      const std::string copy = stem + c.setAside[i];
      SCOPED_TRACE(copy);
      ASSERT_EQ(std::filesystem::symlink_status(copy).type(), types[i]) << "set aside as it was, not read";
      if (types[i] == std::filesystem::file_type::regular) {
        // Compared inside EXPECT_TRUE, so a failure does not print thousands of raw bytes.
        EXPECT_TRUE(Read(copy) == originals[i]) << "the old bytes must survive untouched";
      }
    }
    // The cases put "level" or "key1" into the files they spoil, so either one turning up here
    // would mean old content was read in.
    EXPECT_FALSE(store->HasKey("level"));
    EXPECT_FALSE(store->HasKey("key1"));
    ASSERT_EQ(PrefsLogLines(), 1) << PrefsLog();
    // The single line has to name both the file and the place it was moved to, so a player can
    // find the old save.
    EXPECT_NE(PrefsLog().find(file.string()), std::string::npos) << PrefsLog();
    EXPECT_NE(PrefsLog().find(stem), std::string::npos) << PrefsLog();

    store->SetInt("level", 4);
    store.reset();
    EXPECT_EQ(PreferenceStore::Open(dir)->GetInt("level"), 4);
    EXPECT_EQ(DamagedStems(dir).size(), 1u) << "the fresh store must be accepted on the next start";
  }
}

TEST_F(PreferenceStoreTest, DamagedFileTakesItsWalAndShmAlong) {
  // No SQLite signature, so the main file is certain to be refused; the companions hold plain text
  // that is easy to recognise after the move.
  Write(File(), std::string(3000, '\x5a'));
  Write(DataDir() / "prefs.sqlite3-wal", "old wal");
  Write(DataDir() / "prefs.sqlite3-shm", "old shm");
  auto store = PreferenceStore::Open(DataDir());
  const std::vector<std::filesystem::path> copies = DamagedCopies(DataDir());
  // Three files moved, but the two companions are not counted as copies of their own.
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(Read(copies[0].string() + "-wal"), "old wal");
  EXPECT_EQ(Read(copies[0].string() + "-shm"), "old shm");
  store->SetInt("level", 2);
  EXPECT_EQ(PrefsLogLines(), 1) << PrefsLog();
}

TEST_F(PreferenceStoreTest, UnreadableRowsAreSkippedAndTheRestLoads) {
  { PreferenceStore::Open(DataDir())->SetInt("level", 3); }
  // The first five rows are each unusable for another reason: an unknown kind, 2 to the 40th,
  // which is too large for an int, text in place of a number, a value beyond float's range, and a
  // key that is a blob. The last is a float stored as a whole number, which is valid.
  RunSql(File(),
         "INSERT INTO prefs VALUES ('name', 'string', 'bob');"
         "INSERT INTO prefs VALUES ('wide', 'int', 1099511627776);"
         "INSERT INTO prefs VALUES ('textInt', 'int', '12');"
         "INSERT INTO prefs VALUES ('huge', 'float', 1e300);"
         "INSERT INTO prefs VALUES (X'00FF', 'int', 1);"
         "INSERT INTO prefs VALUES ('wholeFloat', 'float', 4);");
  log::Clear();
  auto store = PreferenceStore::Open(DataDir());
  EXPECT_EQ(store->GetInt("level"), 3);
  EXPECT_EQ(store->GetFloat("wholeFloat"), 4.0f);
  for (const char* key : {"name", "wide", "textInt", "huge"}) EXPECT_FALSE(store->HasKey(key)) << key;
  // One line for the whole load, not one for each bad row.
  EXPECT_EQ(PrefsLogLines(), 1) << PrefsLog();
  EXPECT_TRUE(DamagedCopies(DataDir()).empty()) << "bad rows are no reason to drop the whole save";

  // The skipped row is still in the file under this key, so the write has to replace it rather
  // than fail on the duplicate.
  store->SetInt("name", 11);
  store.reset();
  EXPECT_EQ(PreferenceStore::Open(DataDir())->GetInt("name"), 11);
}

TEST_F(PreferenceStoreTest, UncreatableFileFallsBackToMemory) {
  // A regular file takes the directory's place, so neither the directory nor a database in it can
  // be created.
  Write(DataDir(), "a file where the data dir should be");
  auto store = PreferenceStore::Open(DataDir());
  // An empty path is how a store says that it keeps its values in memory only.
  EXPECT_TRUE(store->Path().empty());
  store->SetInt("level", 6);
  store->SetFloat("maxScore", 1.5f);
  EXPECT_EQ(store->GetInt("level"), 6);
  EXPECT_EQ(store->GetFloat("maxScore"), 1.5f);
  EXPECT_EQ(PrefsLogLines(), 1) << PrefsLog();
  EXPECT_EQ(Read(DataDir()), "a file where the data dir should be");
}

// Permissions do not bind root, so the child gives up root first when it has it.
int RunWithoutWriteAccess(const std::filesystem::path& dir, const std::function<int()>& body) {
  return RunInChild([&] {
    // The group is changed first, because a process that has given up root may no longer change
    // it. Exit code 77 tells the caller to skip the test.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 77;
    // Asks the system instead of trusting the mode bits: if the directory can still be written to,
    // the test would prove nothing.
    if (access(dir.c_str(), W_OK) == 0) return 77;
    return body();
  });
}

TEST_F(PreferenceStoreTest, ReadOnlyDataDirFallsBackToMemory) {
  // Another user must be able to pass through the scratch directory to reach the data directory
  // inside it.
  std::filesystem::permissions(scratch_.Path(), std::filesystem::perms(0755));
  std::filesystem::create_directories(DataDir());
  std::filesystem::permissions(DataDir(), std::filesystem::perms(0555));
  const int code = RunWithoutWriteAccess(DataDir(), [this] {
    log::Clear();
    auto store = PreferenceStore::Open(DataDir());
    // The codes 1 to 3 say which check failed, as the parent sees nothing else of the child.
    if (!store->Path().empty()) return 1;
    store->SetInt("level", 2);
    if (store->GetInt("level") != 2) return 2;
    if (PrefsLogLines() != 1) return 3;
    return 0;
  });
  // Restored before the skip and the checks, so the directory can be cleaned up whichever way the
  // test ends.
  std::filesystem::permissions(DataDir(), std::filesystem::perms(0755));
  if (code == 77) GTEST_SKIP() << "cannot take away write access here";
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(std::filesystem::is_empty(DataDir()));
}

TEST_F(PreferenceStoreTest, ReadOnlySaveIsStillLoaded) {
  {
    auto store = PreferenceStore::Open(DataDir());
    store->SetInt("level", 12);
    store->SetFloat("maxScore", 3.75f);
  }
  const std::string before = Read(File());
  std::filesystem::permissions(scratch_.Path(), std::filesystem::perms(0755));
  // The directory loses its write permission, so SQLite can create no log or journal beside the
  // database.
  std::filesystem::permissions(DataDir(), std::filesystem::perms(0555));
  const int code = RunWithoutWriteAccess(DataDir(), [this] {
    log::Clear();
    auto store = PreferenceStore::Open(DataDir());
    if (!store->Path().empty()) return 1;
    // The saved values must be there although the store reports no path: it falls back to memory
    // with the file's contents, not to an empty store.
    if (store->GetInt("level") != 12 || store->GetFloat("maxScore") != 3.75f) return 2;
    store->SetInt("level", 13);
    if (store->GetInt("level") != 13) return 3;
    if (PrefsLogLines() != 1) return 4;
    return 0;
  });
  std::filesystem::permissions(DataDir(), std::filesystem::perms(0755));
  if (code == 77) GTEST_SKIP() << "cannot take away write access here";
  EXPECT_EQ(code, 0);
  // The write of 13 stayed in the child's memory; the file keeps its bytes and is not treated as
  // damaged.
  EXPECT_TRUE(Read(File()) == before);
  EXPECT_TRUE(DamagedCopies(DataDir()).empty());
}

TEST_F(PreferenceStoreTest, FileRemovedWhileRunningIsRecreatedWithEverything) {
  auto store = PreferenceStore::Open(DataDir());
  store->SetInt("level", 3);
  store->SetFloat("maxScore", 7.5f);
  // An open file can be removed while its descriptor goes on working, so writes to it may still
  // succeed. The store cannot count on an SQLite error to learn that the file is gone.
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(File().string() + suffix);
  log::Clear();

  // One new write is enough to bring the file back, and it must then hold the earlier values as
  // well, not just this one.
  store->SetInt("money", 40);
  EXPECT_TRUE(store->WaitUntilSaved());

  EXPECT_EQ(PrefsLogLines(), 1) << PrefsLog();
  store.reset();
  auto reopened = PreferenceStore::Open(DataDir());
  EXPECT_EQ(reopened->GetInt("level"), 3);
  EXPECT_EQ(reopened->GetFloat("maxScore"), 7.5f);
  EXPECT_EQ(reopened->GetInt("money"), 40);
}

TEST_F(PreferenceStoreTest, FailingWritesKeepValuesAndAreRetried) {
  auto store = PreferenceStore::Open(DataDir());
  store->SetInt("level", 3);
  // The directory is replaced by a file, so the store cannot simply create its database again as
  // it does after a plain removal.
  std::filesystem::remove_all(DataDir());
  Write(DataDir(), "blocks the data dir");
  log::Clear();

  store->SetInt("money", 40);
  store->SetFloat("maxScore", 2.5f);
  // The wait reports failure instead of blocking until the disk works again.
  EXPECT_FALSE(store->WaitUntilSaved());
  EXPECT_EQ(store->GetInt("money"), 40);
  EXPECT_EQ(store->GetFloat("maxScore"), 2.5f);
  EXPECT_EQ(PrefsLogLines(), 1) << "one line per run of failures, not per write\n" << PrefsLog();

  std::filesystem::remove(DataDir());
  // With the obstacle gone, this write and the close bring another attempt. "level" has to be
  // written again too, since the file that held it was deleted.
  store->SetInt("usingIndex", 2);
  store.reset();
  auto reopened = PreferenceStore::Open(DataDir());
  EXPECT_EQ(reopened->GetInt("level"), 3);
  EXPECT_EQ(reopened->GetInt("money"), 40);
  EXPECT_EQ(reopened->GetFloat("maxScore"), 2.5f);
  EXPECT_EQ(reopened->GetInt("usingIndex"), 2);
}

// A second copy of the game or a backup tool holding the lock must not stall the game: every write returns at
// once (the bound is generous, a write that waited for the lock would take its whole busy timeout), the values
// wait in memory, and all of them, groups whole, are saved once the lock goes. One line when the waiting starts,
// one when it ends.
TEST_F(PreferenceStoreTest, AStoreLockedByAnotherProgramNeverHoldsUpAWrite) {
  using Clock = std::chrono::steady_clock;
  // Both forms take the write lock at once, whereas a plain BEGIN would take none until its first
  // statement.
  for (const char* begin : {"BEGIN EXCLUSIVE", "BEGIN IMMEDIATE"}) {
    SCOPED_TRACE(begin);
    std::filesystem::remove_all(DataDir());
    { PreferenceStore::Open(DataDir())->SetInt("level", 1); }
    LockHolder holder(File(), begin);
    ASSERT_TRUE(holder.Locked());
    log::Clear();

    // Opened after the lock is taken, so opening and loading must work under it as well as
    // writing.
    auto store = PreferenceStore::Open(DataDir());
    EXPECT_EQ(store->Path(), File()) << "a locked store still opens for writing";
    EXPECT_EQ(store->GetInt("level"), 1);
    Clock::duration slowest{};
    // Keeps the longest single call, because an average would hide one long stall among many quick
    // writes.
    auto timed = [&slowest](const std::function<void()>& call) {
      const Clock::time_point start = Clock::now();
      call();
      slowest = std::max(slowest, Clock::now() - start);
    };
    int frame = 0;
    int lastGroup = 0;
    for (const Clock::time_point until = Clock::now() + std::chrono::seconds(2); Clock::now() < until; ++frame) {
      timed([&] { store->SetInt("money", frame); });
      timed([&] { store->SetFloat("maxScore", static_cast<float>(frame) * 0.5f); });
      // Frame 0 counts too, so at least one group is written and lastGroup is always that of a
      // real group.
      if (frame % 50 == 0) {
        timed([&] {
          store->BeginGroup();
          store->SetInt("level", frame);
          store->SetInt("pendingReward", frame + 1);
          store->EndGroup();
        });
        lastGroup = frame;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_NE(PrefsLog().find("is locked by another program"), std::string::npos) << PrefsLog();
    holder.Release();
    // Timed as well: the first write after the release must not be held up by saving the backlog.
    timed([&] { store->SetInt("usingIndex", 2); });
    EXPECT_TRUE(store->WaitUntilSaved());
    // Checked after the wait, which is not itself timed, since it is allowed to take as long as
    // saving needs.
    EXPECT_LT(slowest, std::chrono::milliseconds(50))
        << "slowest write " << std::chrono::duration<double, std::milli>(slowest).count() << " ms";
    EXPECT_EQ(PrefsLogLines(), 2) << PrefsLog();
    EXPECT_NE(PrefsLog().find("is free again"), std::string::npos) << PrefsLog();

    store.reset();
    auto reopened = PreferenceStore::Open(DataDir());
    // frame was raised once more after the last pass: if the loop ended with frame at 1201, the
    // last value written was 1200.
    EXPECT_EQ(reopened->GetInt("money"), frame - 1);
    EXPECT_EQ(reopened->GetFloat("maxScore"), static_cast<float>(frame - 1) * 0.5f);
    EXPECT_EQ(reopened->GetInt("level"), lastGroup);
    // Both values come from the same last group, so they must differ by exactly one; a group saved
    // in part would break that.
    EXPECT_EQ(reopened->GetInt("pendingReward"), lastGroup + 1);
    EXPECT_EQ(reopened->GetInt("usingIndex"), 2);
    // Closing and reopening must add no further line to the two about the lock.
    EXPECT_EQ(PrefsLogLines(), 2) << PrefsLog();
  }
}

// A game closed while the lock lasts waits a little for it, then says which values are lost; the file keeps
// what it had.
TEST_F(PreferenceStoreTest, ClosingWhileLockedWaitsAWhileThenSaysWhatIsLost) {
  { PreferenceStore::Open(DataDir())->SetInt("level", 1); }
  LockHolder holder(File(), "BEGIN EXCLUSIVE");
  ASSERT_TRUE(holder.Locked());
  log::Clear();
  auto store = PreferenceStore::Open(DataDir());
  store->SetInt("level", 2);
  store->SetInt("money", 5);
  // The store is destroyed while the lock is still held, so its last attempt to save cannot
  // succeed.
  store.reset();
  EXPECT_EQ(PrefsLogLines(), 2) << PrefsLog();
  EXPECT_NE(PrefsLog().find("2 values not saved"), std::string::npos) << PrefsLog();
  // The message lists the keys, so the log shows which settings will be back at their old values.
  EXPECT_NE(PrefsLog().find("'level', 'money'"), std::string::npos) << PrefsLog();
  holder.Release();
  // The 2 never reached the file, so the value saved before the lock is read again.
  EXPECT_EQ(PreferenceStore::Open(DataDir())->GetInt("level"), 1);
}

}  // namespace
}  // namespace engine
