/*
 * Creates, resizes, reads back and tears down a GL ES context, either on an SDL window or off
 * screen through EGL. Both creation functions fill an Impl step by step and return nullptr with an
 * error at the first failure; the Impl's destructor then undoes what had been set up. The public
 * methods branch on whether the Impl holds a window: a window draws into framebuffer 0, a headless
 * context into its own framebuffer object. The EGL display outlives the contexts, kept in statics
 * for the whole process.
 */
#include "engine/render/gl/gl_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL.h>

#include <cstring>

#include "engine/core/log.h"
#include "engine/render/gl/gles.h"
#include "engine/render/gl/gpu_mesh_cache.h"
#include "engine/render/gl/texture_cache.h"
#include "engine/render/gl/window_attributes.h"

namespace engine {

// Holds the state of either kind of context; the other kind's fields keep their null defaults. The
// destructor relies on those defaults to tell how far creation got.
struct GlContext::Impl {
  // Window
  SDL_Window* window = nullptr;
  SDL_GLContext sdlContext = nullptr;
  // Headless
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext eglContext = EGL_NO_CONTEXT;
  EGLSurface pbuffer = EGL_NO_SURFACE;
  GLuint framebuffer = 0;
  GLuint colour = 0;
  GLuint depthStencil = 0;
  int width = 0;
  int height = 0;

  bool Headless() const { return window == nullptr; }

  // Gives the offscreen target its storage and leaves it bound with a full viewport. The context
  // must already be current. The GL names are generated on the first call only, so a later resize
  // just replaces the storage behind the same framebuffer name.
  bool MakeTarget(int w, int h, std::string& error) {
    width = w;
    height = h;
    if (!framebuffer) {
      glGenFramebuffers(1, &framebuffer);
      glGenRenderbuffers(1, &colour);
      glGenRenderbuffers(1, &depthStencil);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, depthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
      error = "offscreen framebuffer incomplete (status " + std::to_string(status) + ")";
      return false;
    }
    glViewport(0, 0, w, h);
    return true;
  }

  // Runs for finished contexts and for half-built ones, so each handle is tested before it is
  // released. The caches delete GL objects, which needs this context current; that is why it is
  // made current first and deleted only after they are emptied.
  ~Impl() {
    if (window) {
      if (sdlContext) {
        SDL_GL_MakeCurrent(window, sdlContext);
        gl::ReleaseSpriteTextures();
        gl::ReleaseMeshBuffers();
        SDL_GL_DeleteContext(sdlContext);
      }
      SDL_DestroyWindow(window);
      // SDL's video stays up for the process: quitting it unloads the GL driver, and Mesa's driver keeps
      // memory that only its own globals point to (reported as leaked once they are gone).
      return;
    }
    // Without a display nothing else was created, as when the headless path fails at its first
    // step.
    if (display == EGL_NO_DISPLAY) return;
    if (eglContext != EGL_NO_CONTEXT) {
      eglMakeCurrent(display, pbuffer, pbuffer, eglContext);
      gl::ReleaseSpriteTextures();
      gl::ReleaseMeshBuffers();
      if (framebuffer) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(1, &colour);
        glDeleteRenderbuffers(1, &depthStencil);
      }
      // The context is released from the thread before it is destroyed; EGL would otherwise defer
      // the destruction until it stops being current.
      eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
      eglDestroyContext(display, eglContext);
    }
    if (pbuffer != EGL_NO_SURFACE) eglDestroySurface(display, pbuffer);
    // The display stays initialised for the process (OpenDisplay keeps it): terminating it unloads the
    // driver, and initialising it again for every context is slow and leaks inside Mesa.
    eglReleaseThread();
  }
};

namespace {

// eglGetError also resets the error, so this must run right after the failing call, before any
// other EGL call. A failed allocation in eglBindAPI would read "headless context: eglBindAPI
// failed (EGL error 0x3003)".
std::string EglError(const char* what) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(eglGetError()));
  return std::string(what) + " failed (EGL error " + code + ")";
}

// Matches whole names in a space-separated list, because one extension's name can be the start of
// another's. Looking for "EGL_KHR_image" in "EGL_KHR_image_base EGL_KHR_image", the first hit is
// followed by '_' and skipped, and the second ends at the terminator and counts. A null list holds
// nothing.
bool HasExtension(const char* list, const char* name) {
  if (!list) return false;
  const std::size_t length = std::strlen(name);
  for (const char* p = std::strstr(list, name); p; p = std::strstr(p + 1, name))
    if ((p == list || p[-1] == ' ') && (p[length] == ' ' || p[length] == '\0')) return true;
  return false;
}

// Surfaceless Mesa first: it needs no display server and no window system at all.
EGLDisplay OpenFirstDisplay(bool& surfaceless) {
  surfaceless = false;
  // Asked without a display, EGL lists its client extensions, or answers null where it cannot;
  // HasExtension takes null as no support.
  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
    EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr)) {
      surfaceless = true;
      return display;
    }
    if (display != EGL_NO_DISPLAY) eglTerminate(display);
  }
  EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr)) return display;
  return EGL_NO_DISPLAY;
}

// Opened once per process.
EGLDisplay OpenDisplay(bool& surfaceless) {
  static bool opened = false;
  static bool openedSurfaceless = false;
  static EGLDisplay display = EGL_NO_DISPLAY;
  // Only a success is remembered, so a failed open is tried again on the next call. The
  // surfaceless flag is kept beside the display because later callers need the same answer without
  // opening it again.
  if (!opened) {
    display = OpenFirstDisplay(openedSurfaceless);
    opened = display != EGL_NO_DISPLAY;
  }
  surfaceless = openedSurfaceless;
  return display;
}

}  // namespace

GlContext::GlContext(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because the header only declares Impl, and unique_ptr needs the complete type to
// delete it.
GlContext::~GlContext() = default;

bool GlContext::Headless() const { return impl_->Headless(); }

glm::ivec2 GlContext::DrawableSize() const {
  if (impl_->Headless()) return {impl_->width, impl_->height};
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return {w, h};
}

// An unchanged size returns early, which keeps the current contents and avoids new storage.
void GlContext::Resize(int width, int height) {
  if (!impl_->Headless() || width <= 0 || height <= 0) return;
  if (width == impl_->width && height == impl_->height) return;
  std::string error;
  if (!impl_->MakeTarget(width, height, error)) log::Error("render", error);
}

// Only MakeTarget creates a framebuffer and only headless contexts call it, so a window answers 0,
// the default framebuffer.
unsigned int GlContext::TargetFramebuffer() const { return impl_->framebuffer; }

void GlContext::BindTarget() const {
  glBindFramebuffer(GL_FRAMEBUFFER, impl_->framebuffer);
  const glm::ivec2 size = DrawableSize();
  glViewport(0, 0, size.x, size.y);
}

void GlContext::SwapBuffers() {
  if (impl_->Headless())
    glFinish();
  else
    SDL_GL_SwapWindow(impl_->window);
}

Bitmap GlContext::ReadPixels() const {
  const glm::ivec2 size = DrawableSize();
  Bitmap bitmap(size.x, size.y);
  if (size.x <= 0 || size.y <= 0) return bitmap;
  // Only the read binding is changed and then put back, so a caller in the middle of a frame keeps
  // its draw target.
  GLint previous = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->framebuffer);
  // Rows must be packed without padding to fit the bitmap: three RGBA pixels take 12 bytes, which
  // an alignment of 8 would stretch to 16. The setting stays at 1 afterwards.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, bitmap.rgba.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
  return bitmap;
}

SDL_Window* GlContext::Window() const { return impl_->window; }

std::string GlContext::Description() const {
  const auto text = [](GLenum name) {
    // glGetString can answer null, for instance without a current context, and a std::string must
    // not be built from null.
    const GLubyte* s = glGetString(name);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
  };
  return text(GL_RENDERER) + ", " + text(GL_VERSION);
}

std::unique_ptr<GlContext> CreateWindowContext(std::string_view title, int width, int height, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  auto impl = std::make_unique<GlContext::Impl>();
  // SDL reads the GL attributes while creating the window and context, so they have to be set
  // before both.
  gl::SetWindowAttributes();
  // A string_view need not end in a NUL, which SDL expects, hence the copy.
  const std::string name(title);
  impl->window = SDL_CreateWindow(name.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!impl->window) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  impl->sdlContext = SDL_GL_CreateContext(impl->window);
  if (!impl->sdlContext) {
    error = std::string("no OpenGL ES 3.0 context for the window: ") + SDL_GetError();
    return nullptr;  // the Impl closes the window
  }
  if (SDL_GL_MakeCurrent(impl->window, impl->sdlContext) != 0) {
    error = std::string("cannot make the window's context current: ") + SDL_GetError();
    return nullptr;
  }
  // The swap interval applies to the current context, so this follows MakeCurrent. A refusal is
  // only logged: the window works without vsync.
  if (SDL_GL_SetSwapInterval(1) != 0) log::Warn("render", std::string("no vsync: ") + SDL_GetError());
  auto context = std::make_unique<GlContext>(std::move(impl));
  context->BindTarget();
  return context;
}

std::unique_ptr<GlContext> CreateHeadlessContext(int width, int height, std::string& error) {
  if (width <= 0 || height <= 0) {
    error = "headless context: bad size " + std::to_string(width) + "x" + std::to_string(height);
    return nullptr;
  }
  auto impl = std::make_unique<GlContext::Impl>();
  bool surfaceless = false;
  impl->display = OpenDisplay(surfaceless);
  if (impl->display == EGL_NO_DISPLAY) {
    error = EglError("headless context: eglInitialize");
    return nullptr;
  }
  if (!eglBindAPI(EGL_OPENGL_ES_API)) {
    error = EglError("headless context: eglBindAPI");
    return nullptr;
  }
  // EGL_SURFACE_TYPE defaults to requiring window support, so the surfaceless case has to pass 0
  // explicitly. No depth or stencil is asked for, since drawing goes to the framebuffer made by
  // MakeTarget, which brings its own.
  const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE,
                                     EGL_OPENGL_ES3_BIT,
                                     EGL_SURFACE_TYPE,
                                     surfaceless ? 0 : EGL_PBUFFER_BIT,
                                     EGL_RED_SIZE,
                                     8,
                                     EGL_GREEN_SIZE,
                                     8,
                                     EGL_BLUE_SIZE,
                                     8,
                                     EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  // The call can succeed and still match nothing, so the count is tested too; the message then
  // carries 0x3000, EGL's success code.
  if (!eglChooseConfig(impl->display, configAttributes, &config, 1, &count) || count < 1) {
    error = EglError("headless context: no GL ES 3 config; eglChooseConfig");
    return nullptr;
  }
  const char* displayExtensions = eglQueryString(impl->display, EGL_EXTENSIONS);
  if (!surfaceless || !HasExtension(displayExtensions, "EGL_KHR_surfaceless_context")) {
    // The pbuffer exists only so that the context has a surface to be current on. Nothing is meant
    // to be drawn into it, so one pixel is enough whatever the target's size.
    const EGLint pbufferAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    impl->pbuffer = eglCreatePbufferSurface(impl->display, config, pbufferAttributes);
    if (impl->pbuffer == EGL_NO_SURFACE) {
      error = EglError("headless context: eglCreatePbufferSurface");
      return nullptr;
    }
  }
  const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
  impl->eglContext = eglCreateContext(impl->display, config, EGL_NO_CONTEXT, contextAttributes);
  if (impl->eglContext == EGL_NO_CONTEXT) {
    error = EglError("headless context: eglCreateContext");
    return nullptr;
  }
  if (!eglMakeCurrent(impl->display, impl->pbuffer, impl->pbuffer, impl->eglContext)) {
    error = EglError("headless context: eglMakeCurrent");
    return nullptr;
  }
  // MakeTarget issues GL calls, so it has to come after eglMakeCurrent.
  if (!impl->MakeTarget(width, height, error)) return nullptr;
  return std::make_unique<GlContext>(std::move(impl));
}

}  // namespace engine
