// The thread that commits a file store's values, so that a write costs the game no more than handing it over.
//
// Each hand-over is committed at once, in order, in one transaction; hand-overs that arrive while a commit runs
// are committed together after it, so the file always holds the values as they stood after some hand-over, never
// part of one. While another program holds the file's write lock, or the disk refuses, the values stay here and
// are retried (every few milliseconds for a lock, with the next hand-over or every second otherwise); nothing
// the game calls waits for that. The file vanishing is noticed and it is written anew from everything handed
// over. What should be logged is left as notes: the log is main-thread only.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/prefs/store_file.h"

namespace engine::prefs_file {

struct Change {
  std::string key;
  PreferenceStore::Value value;
};

class Writer {
 public:
  // Takes `opened`'s connection (from here on used by the writer thread alone) and its values.
  Writer(std::filesystem::path file, Opened opened);
  // Commits what is left, waiting up to kCloseWait for another program's lock to go, and ends the thread. Notes
  // stay to be taken; nothing may be handed over after.
  void Stop();
  ~Writer();  // stops, if Stop was not called
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  static constexpr std::chrono::milliseconds kCloseWait{3000};

  // Hands changes over to be committed together; returns at once.
  void Hand(const Change* changes, std::size_t count);
  void Hand(std::string_view key, PreferenceStore::Value value);
  // Waits until everything handed over is committed (true), a commit failed other than on a lock, or `limit`
  // passed.
  bool WaitSaved(std::chrono::milliseconds limit);
  bool HasNotes() const { return hasNotes_.load(std::memory_order_relaxed); }
  std::vector<Note> TakeNotes();

 private:
  enum class Outcome { Saved, Locked, Failed };
  struct Slot {
    PreferenceStore::Value value;
    bool pending = false;
  };

  void Run();
  // Writer thread only, from here down.
  void Take(std::size_t count);
  Outcome Commit(std::string& reason);
  Outcome WritePending(std::string& reason);
  void CloseDb();
  bool Reopen(std::string& reason);
  void Tell(log::Level level, std::string text);

  const std::filesystem::path file_;
  const std::string where_;

  std::mutex mutex_;
  std::condition_variable wake_;   // the writer: something handed over, or stop
  std::condition_variable saved_;  // WaitSaved: an attempt ended
  // Guarded by mutex_.
  std::vector<Change> incoming_;  // slots are reused, so a hand-over allocates nothing once warm
  std::size_t incomingCount_ = 0;
  std::uint64_t handedSeq_ = 0;
  std::uint64_t attemptedSeq_ = 0;
  std::uint64_t savedSeq_ = 0;
  bool lastFailed_ = false;
  bool stop_ = false;
  std::chrono::steady_clock::time_point stopDeadline_;
  std::vector<Note> notes_;
  std::atomic<bool> hasNotes_{false};

  // The writer thread's own.
  std::vector<Change> taken_;
  std::map<std::string, Slot, std::less<>> all_;
  std::size_t pendingCount_ = 0;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  FileId fileId_;
  enum class Trouble { None, Locked, Failing } trouble_ = Trouble::None;
  std::chrono::steady_clock::time_point troubleSince_;

  std::thread thread_;
};

}  // namespace engine::prefs_file
