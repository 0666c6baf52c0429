// Opening prefs.sqlite3: the checks a file passes before the store reads or writes it, and what becomes of one
// that fails them (set aside, see damaged_file.h).
//
// Nothing here logs: the log is main-thread only and the writer thread opens files too, so what must be said is
// handed back as notes for the caller to log.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/preference_store.h"

namespace engine::prefs_file {

using Values = std::map<std::string, PreferenceStore::Value, std::less<>>;

struct Note {
  log::Level level;
  std::string text;
};

struct DbCloser {
  void operator()(sqlite3* db) const;
};
struct StmtFinalizer {
  void operator()(sqlite3_stmt* stmt) const;
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

enum class Verdict {
  Ok,
  Damaged,      // the file is not our database; setting it aside is safe
  Unavailable,  // the file may be fine but we cannot use it (permissions, locks, I/O)
};

struct Opened {
  Verdict verdict = Verdict::Unavailable;
  std::string reason;
  DbPtr db;
  StmtPtr upsert;  // only when opened for writing
  Values values;
  std::vector<std::string> skipped;    // rows that could not be read, described
  std::vector<std::string> converted;  // rows of the other kind that were read all the same, described
  // What happened that the player should hear of (a file set aside, no WAL); when the verdict is not Ok and
  // this is not empty, the notes already say why.
  std::vector<Note> notes;
};

// Opens `file` for writing (creating it and its folder); a damaged file, or a write-ahead log left without its
// database, is set aside for a fresh store. Unusable files are only reported back.
Opened OpenForWriting(const std::filesystem::path& file);
// Best effort to show saved progress when the file cannot be written.
Opened OpenForReading(const std::filesystem::path& file);

// Which file a connection has open, to notice it being deleted or replaced underneath.
struct FileId {
  dev_t dev = 0;
  ino_t ino = 0;
};
FileId IdOf(const std::filesystem::path& file);
// False once `file` is gone or another file; true when that cannot be told (the folder unreadable, say).
bool StillThere(const std::filesystem::path& file, FileId id);

}  // namespace engine::prefs_file
