#include "engine/platform/sdl_setup.h"

#include <SDL.h>

namespace engine::platform {

void SetUpSdl() {
  static const bool done = [] {
    // No subsystem: only what every SDL init does first, which is where the D-Bus connection is made.
    SDL_Init(0);
    return true;
  }();
  (void)done;
}

}  // namespace engine::platform
