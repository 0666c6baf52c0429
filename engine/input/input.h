// Keyboard keys and the primary pointer (the first finger, or the mouse).
//
// Pointer positions are screen pixels with the origin at the bottom-left
// corner, y up. The runtime calls BeginFrame once per frame, before the
// every-frame hooks, with the events of that frame from the current source;
// queries answer for the whole frame. Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace engine::input {

enum class Key {
  Unknown,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Space,
  Return,
  Escape,
  F3,
  Left,
  Right,
  Up,
  Down
};

// "M", "Space", ... ; Key::Unknown for anything else.
Key KeyFromName(std::string_view name);
std::string_view KeyName(Key key);

struct Event {
  enum class Type { KeyDown, KeyUp, PointerDown, PointerMove, PointerUp };
  Type type;
  Key key = Key::Unknown;
  glm::vec2 position{0.0f};
};

// Where a frame's events come from: the window, a script, a replay.
class Source {
 public:
  virtual ~Source() = default;
  // Appends the events of `frame` (1 for the first frame) to `out`.
  virtual void Poll(long long frame, std::vector<Event>& out) = 0;
};

void BeginFrame(long long frame, Source* source);
// Applies events directly, for tests and for sources that push.
void Apply(const std::vector<Event>& events);
void Reset();

bool GetKey(Key key);
bool GetKeyDown(Key key);
bool GetKeyUp(Key key);

bool PointerHeld();
bool PointerPressed();        // went down this frame
bool PointerReleased();       // went up this frame
glm::vec2 PointerPosition();  // where the pointer is at the end of the frame
// Where this frame's press went down and where its release came up (valid with PointerPressed() /
// PointerReleased()): a press and a move in one frame start where the finger landed, not where it ended.
glm::vec2 PointerPressPosition();
glm::vec2 PointerReleasePosition();
glm::vec2 PointerDelta();  // movement this frame, pixels
// "Mouse X" and "Mouse Y": the pointer's movement this frame scaled to the axis units (0.1 per pixel).
float GetAxis(std::string_view name);

}  // namespace engine::input
