// Player progress: a flat key/value store of 32-bit ints and floats kept in
// <dataDir>/prefs.sqlite3.
//
// Reads come from an in-memory copy loaded at open. Every Set is written
// through at once as its own committed SQLite transaction.
//
// Pragmas: journal_mode=WAL, synchronous=NORMAL. In WAL mode a commit is in the
// -wal file (handed to the OS) before Set returns, so it survives the game
// crashing or being killed; only a power loss or OS crash can drop the last few
// commits, and even then the file stays consistent. synchronous=FULL would add
// an fsync to every Set, which can stall a frame on slow storage for no gain
// against app crashes, so NORMAL it is.
//
// Nothing here throws or crashes on a bad save:
// - A file that is not our database (not SQLite, corrupt, another schema) is
//   renamed to prefs.sqlite3.damaged-<UTC yyyymmddThhmmss>[-n] with its
//   -wal/-shm, never deleted, and a fresh store starts; one log line says so.
// - A file we may read but not write (or a directory we cannot create files
//   in) leaves the store in memory only, keeping whatever could be read.
// - A failing write (disk full, file removed) keeps the value in memory and is
//   retried with the next write; if the file vanished it is recreated from the
//   in-memory copy. One log line per run of failures.
// A key holds one type: reading it as the other type gives the fallback.
// Main thread only.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include <sys/types.h>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PreferenceStore {
 public:
  // Opens or creates <dataDir>/prefs.sqlite3 (creating dataDir). Never throws.
  static std::unique_ptr<PreferenceStore> Open(const std::filesystem::path& dataDir);
  // For tests and tools: nothing touches disk.
  static std::unique_ptr<PreferenceStore> InMemory();

  int GetInt(std::string_view key, int fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0.0f) const;
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  // For tests and tools; the game never asks.
  bool HasKey(std::string_view key) const;

  // Writes between BeginGroup and the matching EndGroup are committed together, in one transaction, when the
  // outermost group ends: a crash sees all of them or none. Reads see them at once. Groups nest.
  void BeginGroup() { ++groupDepth_; }
  void EndGroup();
  // The file values are written to; empty when the store is in memory only.
  const std::filesystem::path& Path() const;

  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  using Value = std::variant<int, float>;

 private:
  PreferenceStore() = default;
  int groupDepth_ = 0;
  void Set(std::string_view key, Value value);
  void Flush();
  bool WritePending();
  bool FileStillOurs() const;
  void CloseDb();
  bool Reopen(std::string& reason);

  std::map<std::string, Value, std::less<>> values_;
  std::filesystem::path path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  // The file db_ has open, to notice it being deleted or replaced underneath us.
  dev_t fileDev_ = 0;
  ino_t fileIno_ = 0;
  // Keys whose latest value is not yet committed.
  std::set<std::string, std::less<>> pending_;
  bool failing_ = false;
};

}  // namespace engine
