#include "engine/core/log.h"

#include <cstdio>

namespace engine::log {
namespace {

struct State {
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
  if (s.entries.size() >= kMaxEntries) s.entries.erase(s.entries.begin(), s.entries.begin() + kMaxEntries / 4);
  s.entries.push_back({level, std::string(module), std::string(message)});
  if (s.echo) {
    std::fprintf(stderr, "%s: [%.*s] %.*s\n", LevelName(level), static_cast<int>(module.size()), module.data(),
                 static_cast<int>(message.size()), message.data());
  }
}

const std::vector<Entry>& Entries() { return state().entries; }

void Clear() { state().entries.clear(); }

bool Contains(std::string_view text) {
  for (const Entry& e : state().entries)
    if (e.message.find(text) != std::string::npos) return true;
  return false;
}

void SetEcho(bool echo) { state().echo = echo; }

}  // namespace engine::log
