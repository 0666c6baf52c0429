// The SQL the preference store runs, shared with bench/prefs_write_bench.cpp
// so the bare-SQLite baseline there uses exactly the same table and pragmas.
//
// One row per key: `kind` is 'int' or 'float', `value` is INTEGER or REAL.
// `value` has no declared type so SQLite keeps the storage class it was given.
#pragma once

namespace engine::prefs_sql {

// "HOPS": tells our file apart from any other SQLite database.
inline constexpr int kApplicationId = 0x484F5053;
inline constexpr int kSchemaVersion = 1;

// Set on every connection before the first write (see preference_store.h for why NORMAL).
inline constexpr const char* kJournalMode = "PRAGMA journal_mode=WAL";
inline constexpr const char* kSynchronous = "PRAGMA synchronous=NORMAL";

inline constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value) WITHOUT ROWID";
inline constexpr const char* kUpsert =
    "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind=excluded.kind, value=excluded.value";
inline constexpr const char* kSelectAll = "SELECT key, kind, value FROM prefs";

inline constexpr const char* kKindInt = "int";
inline constexpr const char* kKindFloat = "float";

}  // namespace engine::prefs_sql
