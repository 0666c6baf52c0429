// Stand-in for the publisher's analytics: each event becomes one JSON line
// {"time":..,"event":..,"level":..} appended to <dataDir>/analytics.jsonl.
//
// time is UTC ISO-8601 with milliseconds ("2026-12-22T22:33:28.123Z"). Every
// event is also kept in memory for the run, whether or not a file is open, so
// tests and tools can see what was sent. Sending never fails the caller.
// Main thread only.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine::analytics {

struct Event {
  std::string time;
  std::string event;
  int level;
};

// Later Sends append to <dataDir>/analytics.jsonl (never truncated). A file
// that cannot be opened costs one log line; events are still kept in memory.
void Open(const std::filesystem::path& dataDir);
// Flushes and closes; Sends after this only stay in memory.
void Close();
// Fire and forget; the line is flushed at once.
void Send(std::string_view event, int level);
// Every event since process start or the last ResetForTests.
const std::vector<Event>& SentThisRun();
// Clears the kept events and closes the file.
void ResetForTests();

}  // namespace engine::analytics
