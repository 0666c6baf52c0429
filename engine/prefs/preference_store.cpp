/*
 * Serves reads from a map in memory and passes changes to a writer object for the file. Open fills
 * the map from the file and then gives the opened result to the writer; a store without a writer
 * lives in memory only. Set updates the map first, then hands the change over at once or collects
 * it until the outermost group ends. A process-wide list of file stores, guarded by a lock, lets
 * Open wait for another store's pending values before it reads the same file.
 */
#include "engine/prefs/preference_store.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/store_file.h"
#include "engine/prefs/store_writer.h"

namespace engine {
namespace {

constexpr const char* kModule = "prefs";
constexpr const char* kFileName = "prefs.sqlite3";

void LogNotes(std::vector<prefs_file::Note>& notes) {
  for (const prefs_file::Note& note : notes) log::Write(note.level, kModule, note.text);
  notes.clear();
}

// Keeps the log line short: seven rows give the first five followed by ", ...".
std::string Describe(const std::vector<std::string>& rows) {
  std::string text;
  for (std::size_t i = 0; i < rows.size() && i < 5; ++i) text += (i ? ", " : "") + rows[i];
  if (rows.size() > 5) text += ", ...";
  return text;
}

// The kinds are compared first, so the std::get calls below cannot throw. Floats are compared by
// their bytes: a NaN equals the same NaN and is not written again, while 0.0 and -0.0 count as
// different.
bool SameValue(const PreferenceStore::Value& a, const PreferenceStore::Value& b) {
  if (a.index() != b.index()) return false;
  if (const int* i = std::get_if<int>(&a)) return *i == std::get<int>(b);
  const float fa = std::get<float>(a);
  const float fb = std::get<float>(b);
  return std::memcmp(&fa, &fb, sizeof fa) == 0;
}

// Nine significant digits are enough to tell any two floats apart; 0.1f prints as 0.100000001.
std::string Number(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
  return text;
}

// The file stores of this process. A store opened on a file another one still writes to (the game installing a
// new store before the old one is closed) must read what that one has set, not what it has committed so far.
// Never destroyed: the installed store is closed by a static of its own at exit, possibly after this one.
struct Live {
  std::mutex lock;  // the session opens its store on a start-up thread
  std::vector<const PreferenceStore*> stores;
};
Live& LiveStores() {
  static Live& live = *new Live();
  return live;
}

}  // namespace

PreferenceStore::PreferenceStore() = default;

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const std::filesystem::path& dataDir) {
  std::unique_ptr<PreferenceStore> store(new PreferenceStore());
  const std::filesystem::path file = dataDir / kFileName;
  {
    Live& live = LiveStores();
    const std::lock_guard<std::mutex> hold(live.lock);
    // The lock stays held during the wait: a store's destructor needs it to leave the list, so the
    // other store and its writer cannot go away meanwhile.
    for (const PreferenceStore* other : live.stores)
      if (other->path_ == file) other->writer_->WaitSaved(prefs_file::Writer::kCloseWait);
  }
  prefs_file::Opened r = prefs_file::OpenForWriting(file);
  const bool explained = !r.notes.empty();
  LogNotes(r.notes);
  if (r.verdict != prefs_file::Verdict::Ok) {
    // The notes just logged already give the reason, so the store starts empty in memory with no
    // second message and no read-only attempt.
    if (explained) return store;
    prefs_file::Opened ro = prefs_file::OpenForReading(file);
    std::string kept;
    if (ro.verdict == prefs_file::Verdict::Ok) {
      // Only the values are taken over; path and writer stay unset, so later Sets change memory
      // alone.
      store->values_ = std::move(ro.values);
      kept = "loaded " + std::to_string(store->values_.size()) + " saved values read-only; ";
    }
    log::Error(kModule, "cannot open " + file.string() + " for writing (" + r.reason + "); " + kept +
                            "progress this run stays in memory");
    return store;
  }
  if (!r.skipped.empty() || !r.converted.empty()) {
    std::string line;
    if (!r.skipped.empty())
      line = "skipped " + std::to_string(r.skipped.size()) + " unreadable rows in " + file.string() + ": " +
             Describe(r.skipped);
    if (!r.converted.empty()) {
      line += line.empty() ? "in " + file.string() + ", read " : "; read ";
      line += std::to_string(r.converted.size()) + " rows of the other kind: " + Describe(r.converted);
    }
    log::Warn(kModule, line);
  }
  store->path_ = file;
  // Copied, not moved, and before the next line, which moves the whole result into the writer.
  store->values_ = r.values;
  store->writer_ = std::make_unique<prefs_file::Writer>(file, std::move(r));
  {
    Live& live = LiveStores();
    const std::lock_guard<std::mutex> hold(live.lock);
    live.stores.push_back(store.get());
  }
  return store;
}

std::unique_ptr<PreferenceStore> PreferenceStore::InMemory() {
  return std::unique_ptr<PreferenceStore>(new PreferenceStore());
}

PreferenceStore::~PreferenceStore() {
  if (!writer_) return;
  {
    Live& live = LiveStores();
    const std::lock_guard<std::mutex> hold(live.lock);
    std::erase(live.stores, this);
  }
  // A group still open at destruction is handed over as far as it got.
  if (groupDepth_ > 0) writer_->Hand(group_.data(), groupCount_);
  // The writer's last chance for values a lock or a failing disk held back; what it says about them is logged here.
  writer_->Stop();
  Poll();
}

void PreferenceStore::Poll() const {
  if (!writer_ || !writer_->HasNotes()) return;
  std::vector<prefs_file::Note> notes = writer_->TakeNotes();
  LogNotes(notes);
}

void PreferenceStore::ReportOtherKind(std::string_view key, const Value& held, const std::string& outcome) const {
  // Both getters share this set, so a key is reported once whichever of them meets it first. A
  // store without a path reports nothing.
  if (path_.empty() || otherKindReported_.count(key)) return;
  otherKindReported_.emplace(key);
  const std::string holds = std::holds_alternative<int>(held)
                                ? "the int " + std::to_string(std::get<int>(held)) + " where a float is read"
                                : "the float " + Number(std::get<float>(held)) + " where an int is read";
  log::Warn(kModule, "'" + std::string(key) + "' in " + path_.string() + " holds " + holds + "; " + outcome);
}

int PreferenceStore::GetInt(std::string_view key, int fallback) const {
  Poll();
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (const int* v = std::get_if<int>(&it->second)) return *v;
  // A whole number saved as a float is still the player's progress.
  const double f = static_cast<double>(std::get<float>(it->second));
  // The test is done in double, which holds every int and float exactly. As a float, the int
  // maximum 2147483647 would round up to 2147483648, and that value would pass and overflow the
  // cast. NaN fails the floor test and infinities fail the range test, so both give the fallback.
  if (std::floor(f) == f && f >= std::numeric_limits<int>::min() && f <= std::numeric_limits<int>::max()) {
    const int whole = static_cast<int>(f);
    ReportOtherKind(key, it->second, "read it as " + std::to_string(whole));
    return whole;
  }
  ReportOtherKind(key, it->second, "using " + std::to_string(fallback) + " until it is written again");
  return fallback;
}

float PreferenceStore::GetFloat(std::string_view key, float fallback) const {
  Poll();
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (const float* v = std::get_if<float>(&it->second)) return *v;
  ReportOtherKind(key, it->second, "using " + Number(fallback) + " until it is written again");
  return fallback;
}

void PreferenceStore::SetInt(std::string_view key, int value) { Set(key, value); }
void PreferenceStore::SetFloat(std::string_view key, float value) { Set(key, value); }

bool PreferenceStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

const std::filesystem::path& PreferenceStore::Path() const { return path_; }

void PreferenceStore::Set(std::string_view key, Value value) {
  Poll();
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), value);
  } else {
    // An unchanged value never reaches the writer or the open group. The int 3 and the float 3.0
    // differ in kind, so setting one over the other is still a change.
    if (SameValue(it->second, value)) return;
    it->second = value;
  }
  if (!writer_) return;
  if (groupDepth_ == 0) {
    writer_->Hand(key, value);
    return;
  }
  // The vector never shrinks; groupCount_ tells how many slots are in use. After a group of three,
  // a group of two overwrites slots 0 and 1, and only those two are handed over.
  if (groupCount_ == group_.size()) group_.emplace_back();
  prefs_file::Change& slot = group_[groupCount_++];
  slot.key.assign(key);
  slot.value = value;
}

void PreferenceStore::EndGroup() {
  // An EndGroup without a matching BeginGroup is ignored, which keeps the depth from going
  // negative.
  if (groupDepth_ == 0) return;
  if (--groupDepth_ > 0 || !writer_) return;
  writer_->Hand(group_.data(), groupCount_);
  groupCount_ = 0;
}

bool PreferenceStore::WaitUntilSaved(std::chrono::milliseconds limit) {
  // A store without a writer has nothing to wait for and counts as saved.
  const bool saved = !writer_ || writer_->WaitSaved(limit);
  Poll();
  return saved;
}

}  // namespace engine
