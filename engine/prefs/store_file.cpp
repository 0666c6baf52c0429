#include "engine/prefs/store_file.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>

#include "engine/prefs/damaged_file.h"
#include "engine/prefs/prefs_sql.h"

namespace engine::prefs_file {

void DbCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }
void StmtFinalizer::operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }

namespace {

// Long enough to ride out another process's checkpoint while opening. Writes wait on their own thread.
constexpr int kOpenBusyTimeoutMs = 1000;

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

std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", v);
  return text;
}

// Reads every row; a row we cannot make sense of is skipped, never fatal. A row whose value is of the other kind
// than its `kind` says is read when it can be without loss (a whole float for an int), and reported either way.
int LoadRows(sqlite3* db, Opened& r) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, prefs_sql::kSelectAll, -1, &raw, nullptr);
  StmtPtr stmt(raw);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    sqlite3_stmt* s = stmt.get();
    if (sqlite3_column_type(s, 0) != SQLITE_TEXT) {
      r.skipped.push_back("a row without a text key");
      continue;
    }
    std::string key(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                    static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
    const unsigned char* kindText = sqlite3_column_text(s, 1);
    const std::string_view kind = kindText ? reinterpret_cast<const char*>(kindText) : "";
    const int type = sqlite3_column_type(s, 2);
    const std::string quoted = "'" + key + "'";
    if (kind == prefs_sql::kKindInt) {
      const sqlite3_int64 v = sqlite3_column_int64(s, 2);
      const double d = sqlite3_column_double(s, 2);
      const bool whole = type == SQLITE_FLOAT && std::floor(d) == d && d >= std::numeric_limits<int>::min() &&
                         d <= std::numeric_limits<int>::max();
      if (type == SQLITE_INTEGER && v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
        r.values.insert_or_assign(std::move(key), static_cast<int>(v));
      } else if (whole) {
        r.converted.push_back(quoted + " (an int stored as the float " + Number(d) + ", read as " +
                              std::to_string(static_cast<int>(d)) + ")");
        r.values.insert_or_assign(std::move(key), static_cast<int>(d));
      } else if (type == SQLITE_FLOAT) {
        r.skipped.push_back(quoted + " (an int stored as the float " + Number(d) + ")");
      } else {
        r.skipped.push_back(quoted + " (not a 32-bit int)");
      }
    } else if (kind == prefs_sql::kKindFloat) {
      if (type == SQLITE_NULL) {
        // SQLite stores NaN as NULL.
        r.values.insert_or_assign(std::move(key), std::numeric_limits<float>::quiet_NaN());
      } else if (type == SQLITE_FLOAT || type == SQLITE_INTEGER) {
        const double v = sqlite3_column_double(s, 2);
        if (std::isfinite(v) && std::fabs(v) > FLT_MAX) {
          r.skipped.push_back(quoted + " (outside float range)");
        } else {
          if (type == SQLITE_INTEGER) r.converted.push_back(quoted + " (a float stored as the int " + Number(v) + ")");
          r.values.insert_or_assign(std::move(key), static_cast<float>(v));
        }
      } else {
        r.skipped.push_back(quoted + " (not a number)");
      }
    } else {
      r.skipped.push_back(quoted + " (unknown kind '" + std::string(kind) + "')");
    }
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Junk is turned away before SQLite sees it: SQLite would start using a
// leftover -shm next to it as its own.
// Why the file cannot be our SQLite database, judged from its header alone; empty when it may be. Besides the
// magic string, the fields SQLite refuses with a plain "unsupported file format" (not a damage code) are
// checked, so such a file is set aside like any damaged one instead of leaving every run unsaved.
std::string HeaderProblem(const std::string& file) {
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return "";  // missing or unreadable: SQLite decides
  unsigned char header[100] = {};
  const std::size_t n = std::fread(header, 1, sizeof header, f);
  std::fclose(f);
  if (n == 0) return "";
  if (n < 16 || std::memcmp(header, "SQLite format 3", 16) != 0) return "it is not an SQLite database";
  if (n < sizeof header) return "";  // cut short: SQLite reports it
  const unsigned readVersion = header[18], writeVersion = header[19];
  const unsigned long schemaFormat =
      (static_cast<unsigned long>(header[44]) << 24) | (header[45] << 16) | (header[46] << 8) | header[47];
  if (readVersion < 1 || readVersion > 2 || writeVersion < 1 || writeVersion > 2 || schemaFormat > 4)
    return "its header names a file format SQLite cannot use";
  return "";
}

// Opens `name` and decides whether it is our database, without writing to it
// until it has been read in full.
Opened OpenDatabase(const std::string& name, Access access) {
  // A FIFO or device under the store's name would block the first read for good: it is set aside unread.
  struct stat st {};
  if (::stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return Fail(Verdict::Damaged, "it is not a regular file");
  if (access == Access::Write)
    if (std::string problem = HeaderProblem(name); !problem.empty()) return Fail(Verdict::Damaged, problem);
  int flags = access == Access::Write ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
  flags |= SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
  DbPtr db(raw);
  if (rc != SQLITE_OK) return FailFrom(raw, rc);
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, kOpenBusyTimeoutMs);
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
    rc = LoadRows(raw, r);
    if (rc == SQLITE_OK && access == Access::Write) rc = prepareUpsert();
    // A plain SQLITE_ERROR here means the table is not shaped like ours (columns, unique key).
    if ((rc & 0xff) == SQLITE_ERROR) return Fail(Verdict::Damaged, std::string("wrong schema: ") + sqlite3_errmsg(raw));
    if (rc != SQLITE_OK) return FailFrom(raw, rc);
  }

  // Only now, with the file known to be ours, is it written to.
  if (access == Access::Write) {
    if ((rc = QueryText(raw, prefs_sql::kJournalMode, text)) != SQLITE_OK) return FailFrom(raw, rc);
    if (text != "wal")
      r.notes.push_back({log::Level::Warning, "WAL journal unavailable for " + name + ", using '" + text + "'"});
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

std::filesystem::path WalOf(const std::filesystem::path& file) {
  std::filesystem::path wal = file;
  wal += "-wal";
  return wal;
}

// A write-ahead log whose database is missing or empty (a kill during creation, a database deleted by hand)
// cannot belong to a fresh store: SQLite would drop it without a word, so it is named the reason to set it aside.
std::string StrayWal(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(WalOf(file), ec))) return {};
  const auto status = std::filesystem::symlink_status(file, ec);
  if (!std::filesystem::exists(status)) return "a write-ahead log without its database";
  if (std::filesystem::is_regular_file(status) && std::filesystem::file_size(file, ec) == 0 && !ec)
    return "a write-ahead log beside an empty database";
  return {};
}

}  // namespace

Opened OpenForWriting(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  const std::string where = file.string();
  std::string stray = StrayWal(file);
  Opened r = stray.empty() ? OpenDatabase(where, Access::Write) : Fail(Verdict::Damaged, stray);
  if (r.verdict != Verdict::Damaged) return r;

  std::string moveError;
  const std::filesystem::path moved = MoveDamagedAside(file, std::time(nullptr), moveError);
  // The log alone may be all that moved; the line names the file that holds the old bytes.
  const std::filesystem::path shown =
      std::filesystem::exists(std::filesystem::symlink_status(moved, ec)) || moved.empty() ? moved : WalOf(moved);
  const std::string what = stray.empty() ? where + " cannot be read (" + r.reason + ")" : where + " has " + stray;
  if (moved.empty()) {
    Opened failed = Fail(Verdict::Unavailable, r.reason);
    failed.notes.push_back({log::Level::Error, what + " and cannot be moved aside (" + moveError +
                                                   "); left it untouched, progress this run stays in memory"});
    return failed;
  }
  Opened fresh = OpenDatabase(where, Access::Write);
  if (fresh.verdict != Verdict::Ok) {
    Opened failed = Fail(Verdict::Unavailable, fresh.reason);
    failed.notes.push_back({log::Level::Error, what + "; moved it to " + shown.string() +
                                                   " but cannot create a new store (" + fresh.reason +
                                                   "); progress this run stays in memory"});
    return failed;
  }
  fresh.notes.push_back({log::Level::Warning, what + "; moved it to " + shown.string() + " and started a fresh store"});
  return fresh;
}

Opened OpenForReading(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return Fail(Verdict::Unavailable, "no file");
  Opened r = OpenDatabase(UriFor(file, "mode=ro"), Access::Read);
  if (r.verdict == Verdict::Ok) return r;
  // A WAL file cannot be opened read-only without creating -shm; with no -wal
  // left over the main file holds everything and can be read as immutable.
  if (std::filesystem::exists(WalOf(file), ec)) return r;
  return OpenDatabase(UriFor(file, "immutable=1"), Access::Immutable);
}

FileId IdOf(const std::filesystem::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return {};
  return {st.st_dev, st.st_ino};
}

bool StillThere(const std::filesystem::path& file, FileId id) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return errno != ENOENT && errno != ENOTDIR;
  return st.st_dev == id.dev && st.st_ino == id.ino;
}

}  // namespace engine::prefs_file
