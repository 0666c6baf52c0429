/*
 * Drains SDL's event queue on each Poll() and translates it into pointer and key events in the
 * game's screen space. Quit and focus changes are not passed on as events; they set flags that the
 * main loop reads between frames. Mouse and touch positions take different routes to the same
 * space: the mouse goes through the scale that UpdateScreenSize() keeps, touch through the screen
 * size it publishes.
 */
#include "app/sdl_input.h"

#include "engine/core/application.h"
#include "engine/core/log.h"

namespace app {

using engine::input::Event;

SdlInput::SdlInput(SDL_Window* window) : window_(window) {
  // These stop SDL from making mouse events out of touches and touches out of mouse events, either
  // of which would report one press twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  UpdateScreenSize();
}

// Compares the window's size in points with its size in pixels: 540x960 points over 1080x1920
// pixels gives a scale of 2 on both axes. If any side is zero the last good values stay, which
// also avoids a division by zero.
void SdlInput::UpdateScreenSize() {
  int w = 0, h = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(window_, &w, &h);
  SDL_GL_GetDrawableSize(window_, &pw, &ph);
  if (w <= 0 || h <= 0 || pw <= 0 || ph <= 0) return;
  pixelsPerPoint_ = {static_cast<float>(pw) / static_cast<float>(w), static_cast<float>(ph) / static_cast<float>(h)};
  engine::application::SetScreenSize(pw, ph);
}

// With that scale of 2 and a screen height of 1920, window point (100, 200) becomes (200, 1520).
glm::vec2 SdlInput::ToScreen(float windowX, float windowY) const {
  // SDL counts from the top; the game's screen space has its origin at the bottom-left.
  return {windowX * pixelsPerPoint_.x,
          static_cast<float>(engine::application::ScreenHeight()) - windowY * pixelsPerPoint_.y};
}

// The frame number is not used, so the main loop can pass 0 when it polls during a pause.
void SdlInput::Poll(long long, std::vector<Event>& out) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        quit_ = true;
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        paused_ = true;
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        paused_ = false;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) paused_ = true;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) paused_ = false;
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
          UpdateScreenSize();
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        // Holding a key makes SDL send repeats; dropping them leaves one KeyDown per press.
        if (e.key.repeat) break;
        const auto key = engine::input::KeyFromName(SDL_GetKeyName(e.key.keysym.sym));
        if (key != engine::input::Key::Unknown)
          out.push_back({e.type == SDL_KEYDOWN ? Event::Type::KeyDown : Event::Type::KeyUp, key, {}});
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // Only the left button acts as the pointer. The id test drops touch-made mouse events
        // should they arrive despite the hints.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        out.push_back({e.type == SDL_MOUSEBUTTONDOWN ? Event::Type::PointerDown : Event::Type::PointerUp,
                       engine::input::Key::Unknown,
                       ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        out.push_back({Event::Type::PointerMove, engine::input::Key::Unknown,
                       ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))});
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // Multi-touch is off: only the first finger down steers, the others are ignored.
        if (e.type == SDL_FINGERDOWN && !fingerDown_) {
          // A second finger finds fingerDown_ already set and its id different, so it leaves
          // through the branch below. It stays ignored after the first one lifts, until it touches
          // down anew.
          fingerDown_ = true;
          finger_ = e.tfinger.fingerId;
        } else if (!fingerDown_ || e.tfinger.fingerId != finger_) {
          break;
        }
        // Finger positions are fractions of the window.
        const glm::vec2 p{e.tfinger.x * static_cast<float>(engine::application::ScreenWidth()),
                          (1.0f - e.tfinger.y) * static_cast<float>(engine::application::ScreenHeight())};
        const Event::Type type = e.type == SDL_FINGERDOWN ? Event::Type::PointerDown
                                 : e.type == SDL_FINGERUP ? Event::Type::PointerUp
                                                          : Event::Type::PointerMove;
        if (e.type == SDL_FINGERUP) fingerDown_ = false;
        // y is flipped as in ToScreen(): fractions (0.25, 0.25) on a 1080x1920 screen arrive as
        // (270, 1440).
        out.push_back({type, engine::input::Key::Unknown, p});
        break;
      }
      default:
        break;
    }
  }
}

}  // namespace app
