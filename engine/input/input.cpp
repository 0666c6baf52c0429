/*
 * Folds each frame's events into one static State, which the queries read. BeginFrame clears the
 * one-frame flags and the pointer delta, polls the source and hands its events to Apply, while
 * held flags and positions carry over. Apply may also be called after BeginFrame, and its effects
 * then add to the same frame.
 */
#include "engine/input/input.h"

#include <array>

namespace engine::input {
namespace {

// Down must stay the last enumerator, since it sizes the state arrays and the name table.
constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Down) + 1;
constexpr float kAxisPerPixel = 0.1f;

struct State {
  std::array<bool, kKeyCount> held{};
  std::array<bool, kKeyCount> pressed{};
  std::array<bool, kKeyCount> released{};
  bool pointerHeld = false;
  bool pointerPressed = false;
  bool pointerReleased = false;
  glm::vec2 position{0.0f};
  glm::vec2 pressPosition{0.0f};
  glm::vec2 releasePosition{0.0f};
  glm::vec2 delta{0.0f};
  std::vector<Event> scratch;
};

State& S() {
  static State s;
  return s;
}

// Indexed by the Key value, so the order must match the enum.
constexpr std::array<std::string_view, kKeyCount> kNames = {
    "Unknown", "A", "B", "C",     "D",      "E",      "F",  "G",    "H",     "I",  "J",   "K",
    "L",       "M", "N", "O",     "P",      "Q",      "R",  "S",    "T",     "U",  "V",   "W",
    "X",       "Y", "Z", "Space", "Return", "Escape", "F3", "Left", "Right", "Up", "Down"};

std::size_t Index(Key k) { return static_cast<std::size_t>(k); }

}  // namespace

Key KeyFromName(std::string_view name) {
  for (std::size_t i = 1; i < kKeyCount; ++i)
    if (kNames[i] == name) return static_cast<Key>(i);
  return Key::Unknown;
}

std::string_view KeyName(Key key) { return kNames[Index(key)]; }

void BeginFrame(long long frame, Source* source) {
  State& s = S();
  s.pressed.fill(false);
  s.released.fill(false);
  s.pointerPressed = false;
  s.pointerReleased = false;
  s.delta = glm::vec2(0.0f);
  if (!source) return;
  s.scratch.clear();
  source->Poll(frame, s.scratch);
  Apply(s.scratch);
}

void Apply(const std::vector<Event>& events) {
  State& s = S();
  for (const Event& e : events) {
    switch (e.type) {
      case Event::Type::KeyDown:
        // A repeated down while the key is held is not a new press. A down and an up in one frame
        // leave pressed and released both true and held false.
        if (!s.held[Index(e.key)]) s.pressed[Index(e.key)] = true;
        s.held[Index(e.key)] = true;
        break;
      case Event::Type::KeyUp:
        if (s.held[Index(e.key)]) s.released[Index(e.key)] = true;
        s.held[Index(e.key)] = false;
        break;
      case Event::Type::PointerDown:
        if (!s.pointerHeld) s.pointerPressed = true;
        s.pointerHeld = true;
        // A press moves the pointer without adding to delta, so landing far from the last position
        // does not read as a drag.
        s.position = e.position;
        s.pressPosition = e.position;
        break;
      case Event::Type::PointerMove:
        // Needs the old position, so it runs before the overwrite. Moves add up: x from 10 to 14
        // to 11 gives a delta of 1.
        s.delta += e.position - s.position;
        s.position = e.position;
        break;
      case Event::Type::PointerUp:
        s.delta += e.position - s.position;
        s.position = e.position;
        if (s.pointerHeld) s.pointerReleased = true;
        s.pointerHeld = false;
        s.releasePosition = e.position;
        break;
    }
  }
}

void Reset() {
  State& s = S();
  // Held keys are dropped without reporting a release.
  s = State{};
}

bool GetKey(Key key) { return S().held[Index(key)]; }
bool GetKeyDown(Key key) { return S().pressed[Index(key)]; }
bool GetKeyUp(Key key) { return S().released[Index(key)]; }
bool PointerHeld() { return S().pointerHeld; }
bool PointerPressed() { return S().pointerPressed; }
bool PointerReleased() { return S().pointerReleased; }
glm::vec2 PointerPosition() { return S().position; }
glm::vec2 PointerDelta() { return S().delta; }
glm::vec2 PointerPressPosition() { return S().pressPosition; }
glm::vec2 PointerReleasePosition() { return S().releasePosition; }

float GetAxis(std::string_view name) {
  if (name == "Mouse X") return S().delta.x * kAxisPerPixel;
  if (name == "Mouse Y") return S().delta.y * kAxisPerPixel;
  return 0.0f;
}

}  // namespace engine::input
