/*
 * Turns input events into script lines and back, and plays parsed scripts by frame.
 * RecordingSource polls its inner source and writes what that added through FormatEvent.
 * ScriptedSource files events under their frame number, either from Parse or from direct calls,
 * and Poll copies out the ones for the frame asked for.
 */
#include "engine/input/scripted_source.h"

#include <sstream>

namespace engine::input {

std::string FormatEvent(long long frame, const Event& e) {
  std::ostringstream line;
  line.precision(9);  // enough digits for a float to read back exactly
  line << frame << ' ';
  switch (e.type) {
    case Event::Type::KeyDown:
      line << "key_down " << KeyName(e.key);
      break;
    case Event::Type::KeyUp:
      line << "key_up " << KeyName(e.key);
      break;
    case Event::Type::PointerDown:
      line << "pointer_down " << e.position.x << ' ' << e.position.y;
      break;
    case Event::Type::PointerMove:
      line << "pointer_move " << e.position.x << ' ' << e.position.y;
      break;
    case Event::Type::PointerUp:
      line << "pointer_up " << e.position.x << ' ' << e.position.y;
      break;
  }
  return line.str();
}

void RecordingSource::Poll(long long frame, std::vector<Event>& out) {
  // Sources append, so events already in out came from elsewhere and are not recorded.
  const std::size_t first = out.size();
  inner_.Poll(frame, out);
  for (std::size_t i = first; i < out.size(); ++i) out_ << FormatEvent(frame, out[i]) << '\n';
  // Flushed on each poll, so a run that ends abruptly still leaves its events up to this frame.
  out_.flush();
}

void ScriptedSource::KeyPress(long long frame, Key key) {
  At(frame, {Event::Type::KeyDown, key, {}});
  // The up waits a frame because Apply, given both at once, would leave the key not held and
  // GetKey would never answer true.
  At(frame + 1, {Event::Type::KeyUp, key, {}});
}

void ScriptedSource::Tap(long long frame, glm::vec2 position) {
  At(frame, {Event::Type::PointerDown, Key::Unknown, position});
  At(frame + 1, {Event::Type::PointerUp, Key::Unknown, position});
}

void ScriptedSource::Poll(long long frame, std::vector<Event>& out) {
  auto it = events_.find(frame);
  // Poll removes nothing, so frames may be skipped or asked for again.
  if (it == events_.end()) return;
  out.insert(out.end(), it->second.begin(), it->second.end());
}

std::optional<ScriptedSource> ScriptedSource::Parse(std::string_view text, std::string_view sourceName,
                                                    std::string& error) {
  ScriptedSource script;
  std::istringstream lines{std::string(text)};
  std::string line;
  int lineNumber = 0;
  auto fail = [&](const std::string& what) {
    error = std::string(sourceName) + ":" + std::to_string(lineNumber) + ": " + what;
    return std::nullopt;
  };
  while (std::getline(lines, line)) {
    ++lineNumber;
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    long long frame = 0;
    std::string verb;
    // A number too large for long long fails here too, with the same message as a missing one.
    // Blank lines and lines holding only a comment are passed over.
    if (!(words >> frame)) {
      if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
      return fail("expected a frame number at the start of the line");
    }
    if (frame < 1) return fail("frame numbers start at 1");
    if (frame > kLastScriptFrame) return fail("frame numbers go up to " + std::to_string(kLastScriptFrame));
    if (!(words >> verb)) return fail("expected an event after the frame number");
    if (verb == "key_down" || verb == "key_up" || verb == "key") {
      std::string name;
      words >> name;
      // A missing name matches no key, so it is reported as an unknown key as well.
      const Key key = KeyFromName(name);
      if (key == Key::Unknown) return fail("unknown key \"" + name + "\"");
      if (verb == "key")
        script.KeyPress(frame, key);
      else
        script.At(frame, {verb == "key_down" ? Event::Type::KeyDown : Event::Type::KeyUp, key, {}});
    } else if (verb == "pointer_down" || verb == "pointer_move" || verb == "pointer_up" || verb == "tap") {
      glm::vec2 p;
      if (!(words >> p.x >> p.y)) return fail("\"" + verb + "\" needs two coordinates");
      if (verb == "tap") {
        script.Tap(frame, p);
      } else {
        const Event::Type type = verb == "pointer_down"   ? Event::Type::PointerDown
                                 : verb == "pointer_move" ? Event::Type::PointerMove
                                                          : Event::Type::PointerUp;
        script.At(frame, {type, Key::Unknown, p});
      }
    } else {
      return fail("unknown event \"" + verb + "\"");
    }
    std::string extra;
    // Reading a word skips white space, so trailing blanks and the carriage return of a CRLF line
    // are accepted.
    if (words >> extra) return fail("unexpected \"" + extra + "\" at the end of the line");
  }
  return script;
}

}  // namespace engine::input
