// The floor of a cold start: SDL2 opens a window with the OpenGL ES 3.0 context the game asks for, clears it
// once, presents, and exits. bench/cold_start.sh times the game's first drawn frame against this.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "engine/render/gl/gles.h"
#include "engine/render/gl/window_attributes.h"

int main(int argc, char** argv) {
  int width = 540, height = 960;
  if (argc == 3) {
    width = std::atoi(argv[1]);
    height = std::atoi(argv[2]);
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "empty_window: cannot start SDL video: %s\n", SDL_GetError());
    return 1;
  }
  engine::gl::SetWindowAttributes();  // the very attributes of the game's window
  SDL_Window* window = SDL_CreateWindow("empty", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    std::fprintf(stderr, "empty_window: cannot open a window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context || SDL_GL_MakeCurrent(window, context) != 0) {
    std::fprintf(stderr, "empty_window: no OpenGL ES 3.0 context: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetSwapInterval(1);
  glViewport(0, 0, width, height);
  glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  SDL_GL_SwapWindow(window);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
