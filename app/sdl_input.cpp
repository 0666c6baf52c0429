#include "app/sdl_input.h"

#include "engine/core/application.h"
#include "engine/core/log.h"

namespace app {

using engine::input::Event;

SdlInput::~SdlInput() {
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (window_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlInput::Open(const std::string& title, int width, int height, std::string& error) {
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot open a window: ") + SDL_GetError() + " (use --headless on a machine without a display)";
    return false;
  }
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
  if (!renderer_) engine::log::Warn("window", std::string("no renderer, the window stays blank: ") + SDL_GetError());
  UpdateScreenSize();
  return true;
}

void SdlInput::UpdateScreenSize() {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  engine::application::SetScreenSize(w, h);
}

glm::vec2 SdlInput::ToScreen(float windowX, float windowY) const {
  // SDL counts from the top; the game's screen space has its origin at the bottom-left.
  return {windowX, static_cast<float>(engine::application::ScreenHeight()) - windowY};
}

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
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateScreenSize();
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        if (e.key.repeat) break;
        const auto key = engine::input::KeyFromName(SDL_GetKeyName(e.key.keysym.sym));
        if (key != engine::input::Key::Unknown)
          out.push_back({e.type == SDL_KEYDOWN ? Event::Type::KeyDown : Event::Type::KeyUp, key, {}});
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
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
          fingerDown_ = true;
          finger_ = e.tfinger.fingerId;
        } else if (!fingerDown_ || e.tfinger.fingerId != finger_) {
          break;
        }
        const glm::vec2 p = ToScreen(e.tfinger.x * static_cast<float>(engine::application::ScreenWidth()),
                                     e.tfinger.y * static_cast<float>(engine::application::ScreenHeight()));
        const Event::Type type = e.type == SDL_FINGERDOWN ? Event::Type::PointerDown
                                 : e.type == SDL_FINGERUP ? Event::Type::PointerUp
                                                          : Event::Type::PointerMove;
        if (e.type == SDL_FINGERUP) fingerDown_ = false;
        out.push_back({type, engine::input::Key::Unknown, p});
        break;
      }
      default:
        break;
    }
  }
}

void SdlInput::Present(const std::string& title) {
  if (title != title_) {
    title_ = title;
    SDL_SetWindowTitle(window_, title.c_str());
  }
  if (!renderer_) return;
  SDL_SetRenderDrawColor(renderer_, 118, 182, 230, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
}

}  // namespace app
