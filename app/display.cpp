/*
 * Sets up and drives the drawing side of a run: a GL context first, then the scene renderer and
 * the interface renderer that use it. The two factories differ in the context they ask for and
 * share Init(); on failure they return null with a message in `error`, so a caller does not get a
 * half-built Display. Each Frame() moves the effects on, then may draw the scene with the
 * interface over it and read the pixels back for SaveScreenshot().
 */
#include "app/display.h"

#include "engine/core/log.h"
#include "engine/render/gl/gl_context.h"
#include "engine/render/png_writer.h"
#include "engine/render/renderer.h"
#include "engine/render/ui/ui_renderer.h"
#include "engine/render/visual_effects.h"

namespace app {

Display::Display() = default;

Display::~Display() {
  // GL objects go before their context.
  ui_.reset();
  renderer_.reset();
  context_.reset();
}

std::unique_ptr<Display> Display::OpenWindow(int width, int height, std::string& error) {
  std::unique_ptr<Display> display(new Display());
  display->context_ = engine::CreateWindowContext("Hopshot", width, height, error);
  if (!display->context_) {
    error = "cannot open the game window: " + error + " (use --headless on a machine without a display)";
    return nullptr;
  }
  if (!display->Init(error)) return nullptr;
  return display;
}

std::unique_ptr<Display> Display::OpenHeadless(int width, int height, std::string& error) {
  std::unique_ptr<Display> display(new Display());
  display->context_ = engine::CreateHeadlessContext(width, height, error);
  if (!display->context_) {
    error = "cannot draw offscreen: " + error + " (Mesa's EGL and GLES libraries are needed for --screenshot)";
    return nullptr;
  }
  if (!display->Init(error)) return nullptr;
  return display;
}

bool Display::Init(std::string& error) {
  engine::log::Info("render", context_->Description());
  renderer_ = std::make_unique<engine::Renderer>();
  ui_ = std::make_unique<engine::UiRenderer>();
  // The || stops at the first failure, so the interface is set up only once the scene renderer is
  // ready.
  if (!renderer_->Init(error) || !ui_->Init(error)) {
    error = "cannot set up drawing: " + error;
    return false;
  }
  return true;
}

SDL_Window* Display::Window() const { return context_->Window(); }

void Display::Frame(engine::Scene& scene, float deltaTime, bool draw, bool keep) {
  // Runs before the early return, so effects keep ageing through frames that are not drawn.
  engine::UpdateVisualEffects(scene, deltaTime);
  if (!draw) return;
  const glm::ivec2 size = context_->DrawableSize();
  context_->BindTarget();
  ui_->Prepare(scene);
  renderer_->RenderScene(scene, size.x, size.y);
  ui_->Draw(scene, size.x, size.y);
  // Read before the caller's Present(), since a swap leaves the back buffer's contents undefined.
  if (keep) kept_ = context_->ReadPixels();
}

void Display::Present() {
  if (context_->Window()) context_->SwapBuffers();
}

bool Display::SaveScreenshot(const std::filesystem::path& file, std::string& error) const {
  if (kept_.width == 0) {
    error = file.string() + ": no frame was drawn to save";
    return false;
  }
  if (!engine::WritePng(file, kept_, error)) {
    error = file.string() + ": " + error;
    return false;
  }
  return true;
}

}  // namespace app
