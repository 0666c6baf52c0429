/*
 * Stores log entries in one shared, bounded list and echoes them to stderr. Write, Clear, Contains
 * and SetEcho take the same lock, which also keeps echoed lines in the order of the stored
 * entries; Entries hands out the list itself without locking.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <mutex>

namespace engine::log {
namespace {

struct State {
  std::mutex lock;  // start-up work on other threads may write too
  std::vector<Entry> entries;
  bool echo = true;
};

State& state() {
  static State s;
  return s;
}

const char* LevelName(Level level) {
  switch (level) {
    case Level::Info:
      return "info";
    case Level::Warning:
      return "warning";
    case Level::Error:
      return "error";
  }
  return "?";
}

}  // namespace

void Write(Level level, std::string_view module, std::string_view message) {
  State& s = state();
  const std::lock_guard<std::mutex> hold(s.lock);
  // At 4096 entries the oldest 1024 go at once, so the costly shift of the rest happens once per
  // 1024 writes, not on each one.
  if (s.entries.size() >= kMaxEntries) s.entries.erase(s.entries.begin(), s.entries.begin() + kMaxEntries / 4);
  s.entries.push_back({level, std::string(module), std::string(message)});
  if (s.echo) {
    // A string_view need not end in a zero byte, so the lengths are passed explicitly.
    std::fprintf(stderr, "%s: [%.*s] %.*s\n", LevelName(level), static_cast<int>(module.size()), module.data(),
                 static_cast<int>(message.size()), message.data());
  }
}

const std::vector<Entry>& Entries() { return state().entries; }

void Clear() {
  State& s = state();
  const std::lock_guard<std::mutex> hold(s.lock);
  s.entries.clear();
}

bool Contains(std::string_view text) {
  State& s = state();
  const std::lock_guard<std::mutex> hold(s.lock);
  for (const Entry& e : s.entries)
    if (e.message.find(text) != std::string::npos) return true;
  return false;
}

void SetEcho(bool echo) {
  State& s = state();
  const std::lock_guard<std::mutex> hold(s.lock);
  s.echo = echo;
}

}  // namespace engine::log
