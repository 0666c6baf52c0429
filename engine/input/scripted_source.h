// An input source that plays back a script of events by frame number.
//
// Text form, one event per line ('#' starts a comment):
//   <frame> key_down <Key>      <frame> key_up <Key>       <frame> key <Key>   (down, up a frame later)
//   <frame> pointer_down <x> <y>  <frame> pointer_move <x> <y>  <frame> pointer_up <x> <y>
//   <frame> tap <x> <y>          (down on that frame, up on the next)
// Frames count from 1 up to kLastScriptFrame; coordinates are screen pixels, origin bottom-left.
#pragma once

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input.h"

namespace engine::input {

// About 500 years at 60 frames a second; the frame after it still fits, which key and tap events need.
inline constexpr long long kLastScriptFrame = 1'000'000'000'000;

// One event as a line of the script format (without the newline); Parse reads it back.
std::string FormatEvent(long long frame, const Event& e);

// Passes another source's events through and writes each as a script line, so a session can be replayed.
class RecordingSource : public Source {
 public:
  RecordingSource(Source& inner, std::ostream& out) : inner_(inner), out_(out) {}
  void Poll(long long frame, std::vector<Event>& out) override;

 private:
  Source& inner_;
  std::ostream& out_;
};

class ScriptedSource : public Source {
 public:
  // Parses a script; on a bad line answers nullopt and sets `error` to one line naming the source, the line and the
  // fault.
  static std::optional<ScriptedSource> Parse(std::string_view text, std::string_view sourceName, std::string& error);

  void At(long long frame, const Event& e) { events_[frame].push_back(e); }
  void KeyPress(long long frame, Key key);
  void Tap(long long frame, glm::vec2 position);

  void Poll(long long frame, std::vector<Event>& out) override;
  bool Empty() const { return events_.empty(); }
  // The last frame that has an event; 0 when empty.
  long long LastFrame() const { return events_.empty() ? 0 : events_.rbegin()->first; }

 private:
  std::map<long long, std::vector<Event>> events_;
};

}  // namespace engine::input
