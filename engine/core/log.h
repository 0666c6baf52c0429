// Diagnostic log.
//
// One line per entry, "[module] message". Entries are kept in memory (the
// newest kMaxEntries) so tests can read them back, and echoed to stderr unless
// echo is switched off. Any thread may write; Entries() is for the main thread
// once no other thread is writing (tests, after start-up).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine::log {

enum class Level { Info, Warning, Error };

struct Entry {
  Level level;
  std::string module;
  std::string message;
};

inline constexpr std::size_t kMaxEntries = 4096;

void Write(Level level, std::string_view module, std::string_view message);
inline void Info(std::string_view module, std::string_view message) { Write(Level::Info, module, message); }
inline void Warn(std::string_view module, std::string_view message) { Write(Level::Warning, module, message); }
inline void Error(std::string_view module, std::string_view message) { Write(Level::Error, module, message); }

// The kept entries, oldest first. Valid until the next Write or Clear.
const std::vector<Entry>& Entries();
void Clear();
// True when any kept entry's message contains `text`.
bool Contains(std::string_view text);
// Echo to stderr (on by default).
void SetEcho(bool echo);

}  // namespace engine::log
