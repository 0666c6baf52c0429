/*
 * Moves preference values from the game's thread to a background thread that commits them to
 * SQLite. Hand copies changes into a buffer under the mutex and wakes Run, which swaps the buffer
 * out, merges it into its own map through Take and writes the pending entries through Commit, with
 * the mutex released during the disk work. Three sequence numbers link the sides: WaitSaved
 * compares what was handed over with what was attempted and saved. The map, connection and
 * statement belong to the writer thread while it runs, so they need no lock; Stop touches the
 * connection only after joining.
 */
#include "engine/prefs/store_writer.h"

#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <utility>

#include "engine/prefs/prefs_sql.h"

namespace engine::prefs_file {
namespace {

// One attempt's wait for a lock. The game never waits on it; it bounds how late a close notices its deadline.
constexpr int kWriteBusyTimeoutMs = 20;
constexpr std::chrono::milliseconds kLockRetry{20};
constexpr std::chrono::milliseconds kFailRetry{1000};

int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Connections report extended codes, so the low byte is compared: SQLITE_BUSY_SNAPSHOT is 517, and
// 517 & 0xff gives 5, SQLITE_BUSY.
bool IsLock(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

std::string Seconds(std::chrono::steady_clock::duration d) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", std::chrono::duration<double>(d).count());
  return text;
}

}  // namespace

Writer::Writer(std::filesystem::path file, Opened opened) : file_(std::move(file)), where_(file_.string()) {
  db_ = opened.db.release();
  upsert_ = opened.upsert.release();
  sqlite3_busy_timeout(db_, kWriteBusyTimeoutMs);
  fileId_ = IdOf(file_);
  // The loaded values start as not pending because the file already holds them. They are kept so
  // that a vanished file can be rewritten whole.
  for (auto& [key, value] : opened.values) all_.emplace(key, Slot{value, false});
  // Started last, since Run uses the connection, the map and the file id without a lock.
  thread_ = std::thread([this] { Run(); });
}

void Writer::Stop() {
  // A second call, such as the destructor's after an explicit Stop, finds the thread already
  // joined and does nothing.
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
    stopDeadline_ = std::chrono::steady_clock::now() + kCloseWait;
  }
  wake_.notify_one();
  thread_.join();
  CloseDb();
}

Writer::~Writer() { Stop(); }

void Writer::Hand(const Change* changes, std::size_t count) {
  if (count == 0) return;
  {
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < count; ++i) {
      if (incomingCount_ == incoming_.size()) incoming_.emplace_back();
      Change& slot = incoming_[incomingCount_++];
      slot.key.assign(changes[i].key);
      slot.value = changes[i].value;
    }
    // One number per hand-over, however many changes it carries. The changes go in under a single
    // lock, so the writer cannot take half of them.
    ++handedSeq_;
  }
  wake_.notify_one();
}

void Writer::Hand(std::string_view key, PreferenceStore::Value value) {
  {
    std::lock_guard lock(mutex_);
    if (incomingCount_ == incoming_.size()) incoming_.emplace_back();
    Change& slot = incoming_[incomingCount_++];
    slot.key.assign(key);
    slot.value = value;
    ++handedSeq_;
  }
  wake_.notify_one();
}

bool Writer::WaitSaved(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  // A lock does not end the wait early, but another failure does once it covers the newest
  // hand-over: with 7 handed over, 7 attempted and lastFailed_ set, the result is false at once.
  // If nothing was ever handed over, 0 equals 0 and the result is true.
  saved_.wait_for(lock, limit,
                  [this] { return savedSeq_ == handedSeq_ || (attemptedSeq_ == handedSeq_ && lastFailed_); });
  return savedSeq_ == handedSeq_;
}

std::vector<Note> Writer::TakeNotes() {
  std::lock_guard lock(mutex_);
  hasNotes_.store(false, std::memory_order_relaxed);
  return std::exchange(notes_, {});
}

void Writer::Run() {
  // Below the game's thread: waking the writer must not take the game's core from it, and a commit can wait.
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
  std::unique_lock lock(mutex_);
  for (;;) {
    const std::size_t count = incomingCount_;
    // Values left from a failed attempt keep the loop going even with no new changes, and a stop
    // is obeyed here only when nothing is left to write. The mutex is held from this check into
    // the wait, so a hand-over cannot slip in between unnoticed.
    if (count == 0 && pendingCount_ == 0) {
      if (stop_) return;
      wake_.wait(lock);
      continue;
    }
    // The two buffers trade places, so their strings keep their capacity. Entries beyond count are
    // leftovers from earlier rounds and must not be read.
    std::swap(incoming_, taken_);
    incomingCount_ = 0;
    // Read under the same lock as the swap, so it names exactly what this attempt covers. If
    // hand-over 8 arrives while 7 is being committed, savedSeq_ becomes 7 and WaitSaved goes on
    // waiting.
    const std::uint64_t seq = handedSeq_;
    const bool stopping = stop_;
    lock.unlock();

    Take(count);
    std::string reason;
    const Outcome outcome = pendingCount_ ? Commit(reason) : Outcome::Saved;
    const auto now = std::chrono::steady_clock::now();
    // trouble_ holds the state last reported, so a lock that lasts hundreds of attempts produces
    // one warning, and one message when it clears.
    if (outcome == Outcome::Saved) {
      if (trouble_ == Trouble::Locked) {
        Tell(log::Level::Info, where_ + " is free again after " + Seconds(now - troubleSince_) + "; all values saved");
      } else if (trouble_ == Trouble::Failing) {
        Tell(log::Level::Info, "writing " + where_ + " works again; all values saved");
      }
      trouble_ = Trouble::None;
    } else if (outcome == Outcome::Locked && trouble_ != Trouble::Locked) {
      Tell(log::Level::Warning, where_ + " is locked by another program (" + reason +
                                    "); keeping values in memory and saving them when it is free");
      trouble_ = Trouble::Locked;
      troubleSince_ = now;
    } else if (outcome == Outcome::Failed && trouble_ != Trouble::Failing) {
      Tell(log::Level::Warning,
           "cannot write " + where_ + " (" + reason + "); keeping values in memory and retrying with the next write");
      trouble_ = Trouble::Failing;
    }
    // When stopping, a lock is retried until the deadline, while any other failure gives up after
    // this attempt.
    const bool giveUp = stopping && outcome != Outcome::Saved && (outcome == Outcome::Failed || now >= stopDeadline_);
    if (giveUp) {
      std::string keys;
      int shown = 0;
      for (const auto& [key, slot] : all_)
        if (slot.pending && shown++ < 5) keys += (shown > 1 ? ", '" : "'") + key + "'";
      if (pendingCount_ > 5) keys += ", ...";
      Tell(log::Level::Error, "closing with " + std::to_string(pendingCount_) + " values not saved to " + where_ +
                                  " (" + reason + "): " + keys + "; they are lost");
    }

    lock.lock();
    attemptedSeq_ = seq;
    lastFailed_ = outcome == Outcome::Failed;
    if (outcome == Outcome::Saved) savedSeq_ = seq;
    saved_.notify_all();
    if (giveUp) return;
    if (outcome == Outcome::Saved) continue;
    wake_.wait_for(lock, outcome == Outcome::Locked ? kLockRetry : kFailRetry);
  }
}

void Writer::Take(std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const Change& change = taken_[i];
    auto it = all_.find(change.key);
    if (it == all_.end()) it = all_.emplace(change.key, Slot{change.value, false}).first;
    it->second.value = change.value;
    // A key changed twice before a commit is counted once and keeps its last value, so
    // pendingCount_ stays equal to the number of pending slots.
    if (!it->second.pending) {
      it->second.pending = true;
      ++pendingCount_;
    }
  }
}

void Writer::Tell(log::Level level, std::string text) {
  std::lock_guard lock(mutex_);
  notes_.push_back({level, std::move(text)});
  hasNotes_.store(true, std::memory_order_relaxed);
}

void Writer::CloseDb() {
  if (!db_) return;
  // A checkpoint on close would write into a deleted file and then unlink a
  // -wal by name that may belong to whoever replaced it.
  if (!StillThere(file_, fileId_)) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // The statement goes first: sqlite3_close_v2 would otherwise keep the connection alive until it
  // was finalized.
  sqlite3_finalize(upsert_);
  sqlite3_close_v2(db_);
  upsert_ = nullptr;
  db_ = nullptr;
}

bool Writer::Reopen(std::string& reason) {
  Opened r = OpenForWriting(file_);
  for (Note& note : r.notes) Tell(note.level, std::move(note.text));
  if (r.verdict != Verdict::Ok) {
    reason = r.reason;
    return false;
  }
  // Our copy is the truth for this run; keys only the file knows are written back too.
  for (auto& [key, value] : r.values) all_.try_emplace(key, Slot{value, false});
  db_ = r.db.release();
  upsert_ = r.upsert.release();
  sqlite3_busy_timeout(db_, kWriteBusyTimeoutMs);
  fileId_ = IdOf(file_);
  // The file just opened may be new or a different one, so every value is due again. The count is
  // assigned, not added to, because slots that were already pending are part of the size.
  for (auto& [key, slot] : all_) slot.pending = true;
  pendingCount_ = all_.size();
  return true;
}

Writer::Outcome Writer::WritePending(std::string& reason) {
  const bool batch = pendingCount_ > 1;
  // IMMEDIATE takes the write lock before the first row, so a competing writer shows up here. A
  // single value needs no BEGIN, as the statement is its own transaction.
  int rc = batch ? Exec(db_, "BEGIN IMMEDIATE") : SQLITE_OK;
  for (auto it = all_.begin(); rc == SQLITE_OK && it != all_.end(); ++it) {
    if (!it->second.pending) continue;
    const std::string& key = it->first;
    // SQLITE_STATIC makes no copy; the key stays in its map node, which outlives the step.
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (const int* i = std::get_if<int>(&it->second.value)) {
      sqlite3_bind_text(upsert_, 2, prefs_sql::kKindInt, -1, SQLITE_STATIC);
      sqlite3_bind_int(upsert_, 3, *i);
    } else {
      sqlite3_bind_text(upsert_, 2, prefs_sql::kKindFloat, -1, SQLITE_STATIC);
      sqlite3_bind_double(upsert_, 3, static_cast<double>(std::get<float>(it->second.value)));
    }
    rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  if (rc == SQLITE_OK && batch) rc = Exec(db_, "COMMIT");
  if (rc != SQLITE_OK) {
    // Copied before the ROLLBACK, which would replace the connection's message. Some errors roll
    // back by themselves, hence the autocommit check.
    reason = sqlite3_errmsg(db_);
    if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
    if (IsLock(rc)) return Outcome::Locked;
    // An I/O-level failure may have left the connection unusable; start over on the next attempt.
    const int primary = rc & 0xff;
    if (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY) CloseDb();
    return Outcome::Failed;
  }
  // Flags are cleared only after the commit has succeeded, so a failed batch is retried in full.
  for (auto& [key, slot] : all_) slot.pending = false;
  pendingCount_ = 0;
  return Outcome::Saved;
}

Writer::Outcome Writer::Commit(std::string& reason) {
  bool vanished = false;
  // A deleted file still accepts writes through an open connection, so a commit could succeed and
  // leave nothing under the name. Closing first sends this attempt through Reopen.
  if (db_ && !StillThere(file_, fileId_)) {
    CloseDb();
    vanished = true;
  }
  Outcome outcome = db_ || Reopen(reason) ? WritePending(reason) : Outcome::Failed;
  if (outcome == Outcome::Failed && vanished) reason = "the file was removed or replaced, and " + reason;
  // If trouble was already reported, Run announces the recovery instead.
  if (outcome == Outcome::Saved && vanished && trouble_ == Trouble::None) {
    Tell(log::Level::Warning, where_ + " was removed or replaced while the game ran; wrote all " +
                                  std::to_string(all_.size()) + " values to a new file");
  }
  return outcome;
}

}  // namespace engine::prefs_file
