/*
 * Stamps each event with the UTC time, keeps it in a list, and appends it as a JSON line when a
 * file is open. All functions share one static state, so Send works before Open and after Close
 * and then only fills the list. The list is filled before the write, so a failed write loses no
 * event from memory.
 */
#include "engine/platform/analytics.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace engine::analytics {
namespace {

constexpr const char* kModule = "analytics";

struct State {
  std::vector<Event> sent;
  std::FILE* file = nullptr;
  std::filesystem::path path;
  bool writeFailed = false;
};

State& state() {
  static State s;
  return s;
}

std::string NowIso8601() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  // Taken from the same clock reading as the seconds, so the two belong together: 1500 ms since
  // the epoch gives 500, and a remainder of 7 prints as .007.
  const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[40];
  const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  std::snprintf(text + n, sizeof text - n, ".%03dZ", static_cast<int>(millis));
  return text;
}

}  // namespace

void Open(const std::filesystem::path& dataDir) {
  Close();
  State& s = state();
  s.path = dataDir / "analytics.jsonl";
  std::error_code ec;
  // An error here is not reported by itself; it shows when the file cannot be opened below.
  std::filesystem::create_directories(dataDir, ec);
  s.file = std::fopen(s.path.c_str(), "a");
  s.writeFailed = false;
  if (!s.file) log::Warn(kModule, "cannot open " + s.path.string() + " for appending; events stay in memory");
}

void Close() {
  State& s = state();
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
}

void Send(std::string_view event, int level) {
  State& s = state();
  s.sent.push_back({NowIso8601(), std::string(event), level});
  if (!s.file) return;
  const Event& e = s.sent.back();
  const nlohmann::json line = {{"time", e.time}, {"event", e.event}, {"level", e.level}};
  // Replace bad UTF-8 rather than throw: the line must stay valid JSON.
  const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  const bool ok = std::fwrite(text.data(), 1, text.size(), s.file) == text.size() && std::fflush(s.file) == 0;
  // Warns on the first failure of a row only; a write that succeeds clears the flag, so a later
  // failure warns again.
  if (!ok && !s.writeFailed) log::Warn(kModule, "cannot write to " + s.path.string() + "; events stay in memory");
  s.writeFailed = !ok;
}

const std::vector<Event>& SentThisRun() { return state().sent; }

void ResetForTests() {
  Close();
  state().sent.clear();
}

}  // namespace engine::analytics
