// Player progress: a flat key/value store of 32-bit ints and floats kept in
// <dataDir>/prefs.sqlite3.
//
// Reads come from an in-memory copy loaded at open. Every Set is written
// through at once: handed to the store's writer thread, which commits it as its
// own SQLite transaction (a few tens of microseconds later), so a write costs
// the game no more than the hand-over and never waits on the disk or on a lock.
// A value counts as saved once committed (WaitUntilSaved tells); a kill can
// lose only what was not committed yet, never part of a group.
//
// Pragmas: journal_mode=WAL, synchronous=NORMAL. In WAL mode a commit is in the
// -wal file (handed to the OS) once committed, so it survives the game
// crashing or being killed; only a power loss or OS crash can drop the last few
// commits, and even then the file stays consistent. synchronous=FULL would add
// an fsync to every commit for no gain against app crashes, so NORMAL it is.
//
// Nothing here throws, crashes or stalls a frame on a bad save:
// - A file that is not our database (not SQLite, corrupt, another schema, a
//   special file), or a -wal left without its database or beside an empty one,
//   is renamed to prefs.sqlite3.damaged-<UTC yyyymmddThhmmss>[-n] with its
//   -wal/-shm, never deleted, and a fresh store starts; one log line says so.
// - A file we may read but not write (or a directory we cannot create files
//   in) leaves the store in memory only, keeping whatever could be read.
// - Another program holding the file's write lock (a second copy of the game,
//   a backup tool): values wait in memory and are saved as soon as it lets go;
//   one log line when the waiting starts and one when it ends. At close the
//   store waits up to three seconds for such a lock, then logs what is lost.
// - A failing write (disk full, file removed) keeps the value in memory and is
//   retried; if the file vanished it is recreated from everything written this
//   run. One log line per run of failures.
// The writer's log lines come out on the main thread, with the next call into
// the store (or Poll).
// A key holds one type. Reading a whole-valued float as an int gives that int;
// any other read of the other type gives the fallback. Either is logged once
// per key, for a file store.
// Main thread only (the writer thread is the store's own).
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

namespace prefs_file {
class Writer;
struct Change;
}  // namespace prefs_file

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

  // Waits until every value set so far is committed (true), a write failed other than on a lock, or `limit`
  // passed. For tests and tools; the game never waits.
  bool WaitUntilSaved(std::chrono::milliseconds limit = std::chrono::seconds(10));
  // Writes out the log lines the writer thread left. Every Get and Set does it too.
  void Poll() const;

  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  using Value = std::variant<int, float>;

 private:
  PreferenceStore();
  void Set(std::string_view key, Value value);
  void ReportOtherKind(std::string_view key, const Value& held, const std::string& outcome) const;

  std::map<std::string, Value, std::less<>> values_;
  std::filesystem::path path_;
  std::unique_ptr<prefs_file::Writer> writer_;
  int groupDepth_ = 0;
  // The open group's changes, handed over whole when it ends; slots are reused.
  std::vector<prefs_file::Change> group_;
  std::size_t groupCount_ = 0;
  mutable std::set<std::string, std::less<>> otherKindReported_;
};

}  // namespace engine
