#include "engine/prefs/preference_store.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/damaged_file.h"
#include "engine/prefs/prefs_sql.h"

namespace engine {
namespace {

constexpr const char* kModule = "prefs";
constexpr const char* kFileName = "prefs.sqlite3";
// Long enough to ride out another process's checkpoint, short enough not to hang the game.
constexpr int kBusyTimeoutMs = 1000;

using Values = std::map<std::string, PreferenceStore::Value, std::less<>>;

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
  void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

enum class Verdict {
  Ok,
  Damaged,      // the file is not our database; moving it aside is safe
  Unavailable,  // the file may be fine but we cannot use it (permissions, locks, I/O)
};

struct Opened {
  Verdict verdict = Verdict::Unavailable;
  std::string reason;
  DbPtr db;
  StmtPtr upsert;
  Values values;
  std::vector<std::string> skipped;
  bool logged = false;
};

enum class Access { Write, Read, Immutable };

bool IsDamage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

Opened Fail(Verdict verdict, std::string reason) {
  Opened r;
  r.verdict = verdict;
  r.reason = std::move(reason);
  return r;
}

Opened FailFrom(sqlite3* db, int rc) {
  std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return Fail(IsDamage(rc) ? Verdict::Damaged : Verdict::Unavailable, std::move(reason));
}

int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Runs a statement that yields one row and returns its first column.
int QueryText(sqlite3* db, const char* sql, std::string& out) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  StmtPtr stmt(raw);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(stmt.get());
  if (rc == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(stmt.get(), 0);
    out = text ? reinterpret_cast<const char*>(text) : "";
    return SQLITE_OK;
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string UriFor(const std::filesystem::path& file, const char* query) {
  std::string uri = "file:";
  for (char c : file.string()) {
    if (c == '?' || c == '#' || c == '%') {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
      uri += escaped;
    } else {
      uri += c;
    }
  }
  return uri + "?" + query;
}

// Reads every row; a row we cannot make sense of is skipped, never fatal.
int LoadRows(sqlite3* db, Values& values, std::vector<std::string>& skipped) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, prefs_sql::kSelectAll, -1, &raw, nullptr);
  StmtPtr stmt(raw);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    sqlite3_stmt* s = stmt.get();
    if (sqlite3_column_type(s, 0) != SQLITE_TEXT) {
      skipped.push_back("a row without a text key");
      continue;
    }
    std::string key(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                    static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
    const unsigned char* kindText = sqlite3_column_text(s, 1);
    const std::string_view kind = kindText ? reinterpret_cast<const char*>(kindText) : "";
    const int type = sqlite3_column_type(s, 2);
    if (kind == prefs_sql::kKindInt) {
      const sqlite3_int64 v = sqlite3_column_int64(s, 2);
      if (type == SQLITE_INTEGER && v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
        values.insert_or_assign(std::move(key), static_cast<int>(v));
      } else {
        skipped.push_back("'" + key + "' (not a 32-bit int)");
      }
    } else if (kind == prefs_sql::kKindFloat) {
      if (type == SQLITE_NULL) {
        // SQLite stores NaN as NULL.
        values.insert_or_assign(std::move(key), std::numeric_limits<float>::quiet_NaN());
      } else if (type == SQLITE_FLOAT || type == SQLITE_INTEGER) {
        const double v = sqlite3_column_double(s, 2);
        if (std::isfinite(v) && std::fabs(v) > FLT_MAX) {
          skipped.push_back("'" + key + "' (outside float range)");
        } else {
          values.insert_or_assign(std::move(key), static_cast<float>(v));
        }
      } else {
        skipped.push_back("'" + key + "' (not a number)");
      }
    } else {
      skipped.push_back("'" + key + "' (unknown kind '" + std::string(kind) + "')");
    }
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Junk is turned away before SQLite sees it: SQLite would start using a
// leftover -shm next to it as its own.
bool HasSqliteHeader(const std::string& file) {
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return true;  // missing or unreadable: SQLite decides
  char header[16] = {};
  const std::size_t n = std::fread(header, 1, sizeof header, f);
  std::fclose(f);
  return n == 0 || (n == sizeof header && std::memcmp(header, "SQLite format 3", sizeof header) == 0);
}

// Opens `name` and decides whether it is our database, without writing to it
// until it has been read in full.
Opened OpenDatabase(const std::string& name, Access access) {
  // A FIFO or device under the store's name would block the first read for good: it is set aside unread.
  struct stat st {};
  if (::stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return Fail(Verdict::Damaged, "it is not a regular file");
  if (access == Access::Write && !HasSqliteHeader(name)) return Fail(Verdict::Damaged, "it is not an SQLite database");
  int flags = access == Access::Write ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
  flags |= SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
  DbPtr db(raw);
  if (rc != SQLITE_OK) return FailFrom(raw, rc);
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  // Closing must not fold a -wal into a file we are about to move aside.
  sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  if (access == Access::Write && sqlite3_db_readonly(raw, "main") == 1)
    return Fail(Verdict::Unavailable, "the file is read-only");

  std::string text;
  if ((rc = QueryText(raw, "PRAGMA application_id", text)) != SQLITE_OK) return FailFrom(raw, rc);
  const long appId = std::strtol(text.c_str(), nullptr, 10);
  // The full check: the quick one misses keys out of order, which read as other keys. The store is a few kB.
  if ((rc = QueryText(raw, "PRAGMA integrity_check", text)) != SQLITE_OK) return FailFrom(raw, rc);
  if (text != "ok") return Fail(Verdict::Damaged, "integrity check failed: " + text);
  if (appId != 0 && appId != prefs_sql::kApplicationId)
    return Fail(Verdict::Damaged, "it is another program's database (application_id " + std::to_string(appId) + ")");
  if ((rc = QueryText(raw, "SELECT count(*) FROM sqlite_schema", text)) != SQLITE_OK) return FailFrom(raw, rc);
  const bool empty = text == "0";
  if ((rc = QueryText(raw, "SELECT count(*) FROM sqlite_schema WHERE type='table' AND name='prefs'", text)) !=
      SQLITE_OK)
    return FailFrom(raw, rc);
  const bool hasPrefs = text != "0";
  if (!empty && !hasPrefs) return Fail(Verdict::Damaged, "it holds some other database (no prefs table)");

  Opened r;
  auto prepareUpsert = [&]() -> int {
    sqlite3_stmt* upsert = nullptr;
    const int prc = sqlite3_prepare_v3(raw, prefs_sql::kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
    r.upsert.reset(upsert);
    return prc;
  };
  if (hasPrefs) {
    rc = LoadRows(raw, r.values, r.skipped);
    if (rc == SQLITE_OK && access == Access::Write) rc = prepareUpsert();
    // A plain SQLITE_ERROR here means the table is not shaped like ours (columns, unique key).
    if ((rc & 0xff) == SQLITE_ERROR) return Fail(Verdict::Damaged, std::string("wrong schema: ") + sqlite3_errmsg(raw));
    if (rc != SQLITE_OK) return FailFrom(raw, rc);
  }

  // Only now, with the file known to be ours, is it written to.
  if (access == Access::Write) {
    if ((rc = QueryText(raw, prefs_sql::kJournalMode, text)) != SQLITE_OK) return FailFrom(raw, rc);
    if (text != "wal") log::Warn(kModule, "WAL journal unavailable for " + name + ", using '" + text + "'");
    if ((rc = Exec(raw, prefs_sql::kSynchronous)) != SQLITE_OK) return FailFrom(raw, rc);
    if (empty) {
      const std::string stamp = "PRAGMA application_id=" + std::to_string(prefs_sql::kApplicationId) +
                                "; PRAGMA user_version=" + std::to_string(prefs_sql::kSchemaVersion);
      if ((rc = Exec(raw, prefs_sql::kCreateTable)) != SQLITE_OK || (rc = Exec(raw, stamp.c_str())) != SQLITE_OK ||
          (rc = prepareUpsert()) != SQLITE_OK)
        return FailFrom(raw, rc);
    }
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  }
  r.verdict = Verdict::Ok;
  r.db = std::move(db);
  return r;
}

// Opens `file` for writing; a damaged file is moved aside for a fresh one, and
// that is logged here. An unusable file is only reported back.
Opened OpenForWriting(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  Opened r = OpenDatabase(file.string(), Access::Write);
  if (r.verdict != Verdict::Damaged) return r;

  const std::string where = file.string();
  std::string moveError;
  const std::filesystem::path moved = prefs_file::MoveDamagedAside(file, std::time(nullptr), moveError);
  if (moved.empty()) {
    log::Error(kModule, where + " cannot be read (" + r.reason + ") and cannot be moved aside (" + moveError +
                            "); left it untouched, progress this run stays in memory");
    Opened failed = Fail(Verdict::Unavailable, r.reason);
    failed.logged = true;
    return failed;
  }
  Opened fresh = OpenDatabase(file.string(), Access::Write);
  if (fresh.verdict != Verdict::Ok) {
    log::Error(kModule, where + " cannot be read (" + r.reason + "); moved it to " + moved.string() +
                            " but cannot create a new store (" + fresh.reason + "); progress this run stays in memory");
    Opened failed = Fail(Verdict::Unavailable, fresh.reason);
    failed.logged = true;
    return failed;
  }
  log::Warn(kModule,
            where + " cannot be read (" + r.reason + "); moved it to " + moved.string() + " and started a fresh store");
  fresh.logged = true;
  return fresh;
}

// Best effort to show saved progress when the file cannot be written.
Opened OpenForReading(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return Fail(Verdict::Unavailable, "no file");
  Opened r = OpenDatabase(UriFor(file, "mode=ro"), Access::Read);
  if (r.verdict == Verdict::Ok) return r;
  // A WAL file cannot be opened read-only without creating -shm; with no -wal
  // left over the main file holds everything and can be read as immutable.
  std::filesystem::path wal = file;
  wal += "-wal";
  if (std::filesystem::exists(wal, ec)) return r;
  return OpenDatabase(UriFor(file, "immutable=1"), Access::Immutable);
}

std::string Describe(const std::vector<std::string>& skipped) {
  std::string text;
  for (std::size_t i = 0; i < skipped.size() && i < 5; ++i) text += (i ? ", " : "") + skipped[i];
  if (skipped.size() > 5) text += ", ...";
  return text;
}

bool SameValue(const PreferenceStore::Value& a, const PreferenceStore::Value& b) {
  if (a.index() != b.index()) return false;
  if (const int* i = std::get_if<int>(&a)) return *i == std::get<int>(b);
  const float fa = std::get<float>(a);
  const float fb = std::get<float>(b);
  return std::memcmp(&fa, &fb, sizeof fa) == 0;
}

}  // namespace

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const std::filesystem::path& dataDir) {
  std::unique_ptr<PreferenceStore> store(new PreferenceStore());
  const std::filesystem::path file = dataDir / kFileName;
  Opened r = OpenForWriting(file);
  if (r.verdict != Verdict::Ok) {
    if (r.logged) return store;
    Opened ro = OpenForReading(file);
    std::string kept;
    if (ro.verdict == Verdict::Ok) {
      store->values_ = std::move(ro.values);
      kept = "loaded " + std::to_string(store->values_.size()) + " saved values read-only; ";
    }
    log::Error(kModule, "cannot open " + file.string() + " for writing (" + r.reason + "); " + kept +
                            "progress this run stays in memory");
    return store;
  }
  if (!r.skipped.empty()) {
    log::Warn(kModule, "skipped " + std::to_string(r.skipped.size()) + " unreadable rows in " + file.string() + ": " +
                           Describe(r.skipped));
  }
  store->path_ = file;
  store->values_ = std::move(r.values);
  store->db_ = r.db.release();
  store->upsert_ = r.upsert.release();
  struct stat st {};
  if (::stat(file.c_str(), &st) == 0) {
    store->fileDev_ = st.st_dev;
    store->fileIno_ = st.st_ino;
  }
  return store;
}

std::unique_ptr<PreferenceStore> PreferenceStore::InMemory() {
  return std::unique_ptr<PreferenceStore>(new PreferenceStore());
}

PreferenceStore::~PreferenceStore() {
  // Last chance for values a failing disk has not taken yet.
  if (!pending_.empty()) Flush();
  CloseDb();
}

int PreferenceStore::GetInt(std::string_view key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : fallback;
}

float PreferenceStore::GetFloat(std::string_view key, float fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : fallback;
}

void PreferenceStore::SetInt(std::string_view key, int value) { Set(key, value); }
void PreferenceStore::SetFloat(std::string_view key, float value) { Set(key, value); }

bool PreferenceStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

const std::filesystem::path& PreferenceStore::Path() const { return path_; }

void PreferenceStore::Set(std::string_view key, Value value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    it = values_.emplace(std::string(key), value).first;
  } else {
    if (SameValue(it->second, value) && pending_.empty()) return;
    it->second = value;
  }
  if (path_.empty()) return;
  pending_.insert(it->first);
  if (groupDepth_ == 0) Flush();
}

void PreferenceStore::EndGroup() {
  if (groupDepth_ == 0) return;
  if (--groupDepth_ == 0 && !pending_.empty() && !path_.empty()) Flush();
}

bool PreferenceStore::FileStillOurs() const {
  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0) return errno != ENOENT && errno != ENOTDIR;
  return st.st_dev == fileDev_ && st.st_ino == fileIno_;
}

void PreferenceStore::CloseDb() {
  if (!db_) return;
  // A checkpoint on close would write into a deleted file and then unlink a
  // -wal by name that may belong to whoever replaced it.
  if (!FileStillOurs()) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_finalize(upsert_);
  sqlite3_close_v2(db_);
  upsert_ = nullptr;
  db_ = nullptr;
}

bool PreferenceStore::Reopen(std::string& reason) {
  Opened r = OpenForWriting(path_);
  if (r.verdict != Verdict::Ok) {
    reason = r.reason;
    return false;
  }
  // Our copy is the truth for this run; keys only the file knows are kept too.
  for (auto& [key, value] : r.values) values_.try_emplace(key, value);
  db_ = r.db.release();
  upsert_ = r.upsert.release();
  struct stat st {};
  if (::stat(path_.c_str(), &st) == 0) {
    fileDev_ = st.st_dev;
    fileIno_ = st.st_ino;
  }
  for (const auto& entry : values_) pending_.insert(entry.first);
  return true;
}

bool PreferenceStore::WritePending() {
  const bool batch = pending_.size() > 1;
  if (batch && Exec(db_, "BEGIN IMMEDIATE") != SQLITE_OK) return false;
  for (const std::string& key : pending_) {
    const Value& value = values_.find(key)->second;
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (const int* i = std::get_if<int>(&value)) {
      sqlite3_bind_text(upsert_, 2, prefs_sql::kKindInt, -1, SQLITE_STATIC);
      sqlite3_bind_int(upsert_, 3, *i);
    } else {
      sqlite3_bind_text(upsert_, 2, prefs_sql::kKindFloat, -1, SQLITE_STATIC);
      sqlite3_bind_double(upsert_, 3, static_cast<double>(std::get<float>(value)));
    }
    const int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    if (rc != SQLITE_DONE) {
      if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
      return false;
    }
  }
  if (batch && Exec(db_, "COMMIT") != SQLITE_OK) {
    if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
    return false;
  }
  pending_.clear();
  return true;
}

void PreferenceStore::Flush() {
  const std::string where = path_.string();
  bool vanished = false;
  if (db_ && !FileStillOurs()) {
    CloseDb();
    vanished = true;
  }
  std::string reason;
  bool ok = db_ || Reopen(reason);
  if (ok && !WritePending()) {
    reason = sqlite3_errmsg(db_);
    ok = false;
    // An I/O-level failure may have left the connection unusable; start over on the next write.
    const int primary = sqlite3_extended_errcode(db_) & 0xff;
    if (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY) CloseDb();
  }
  if (!ok) {
    if (vanished) reason = "the file was removed or replaced, and " + reason;
    if (!failing_) {
      log::Warn(kModule, "cannot write " + where + " (" + reason +
                             "); keeping values in memory and retrying with the next write");
    }
    failing_ = true;
    return;
  }
  if (failing_) {
    log::Info(kModule, "writing " + where + " works again; all values saved");
  } else if (vanished) {
    log::Warn(kModule, where + " was removed or replaced while the game ran; wrote all " +
                           std::to_string(values_.size()) + " values to a new file");
  }
  failing_ = false;
}

}  // namespace engine
