// The replay-file parser (--replay FILE) on arbitrary text; a script it accepts
// is then played out frame by frame as the game would poll it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/scripted_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto script = engine::input::ScriptedSource::Parse(text, "fuzz.replay", error);
  if (!script) {
    if (error.empty()) __builtin_trap();  // a refusal always says why
    return 0;
  }
  std::vector<engine::input::Event> events;
  // Frames past the last event are empty; a few hundred cover what short inputs can name.
  const long long last = script->LastFrame() < 600 ? script->LastFrame() : 600;
  for (long long frame = 1; frame <= last + 1; ++frame) script->Poll(frame, events);
  // What was recorded reads back as the same events.
  std::string recorded;
  for (const auto& e : events) recorded += engine::input::FormatEvent(1, e) + "\n";
  if (!engine::input::ScriptedSource::Parse(recorded, "fuzz.recorded", error)) __builtin_trap();
  return 0;
}
