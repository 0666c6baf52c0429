/*
 * Holds process-wide settings in plain, unlocked variables; setters only store, so a change shows
 * when a getter is next called.
 */
#include "engine/core/application.h"

namespace engine::application {
namespace {
int g_targetFrameRate = 60;
bool g_multiTouch = false;
}  // namespace

// Zero or a negative rate restores 60 instead of keeping the previous value.
void SetTargetFrameRate(int framesPerSecond) { g_targetFrameRate = framesPerSecond > 0 ? framesPerSecond : 60; }
int TargetFrameRate() { return g_targetFrameRate; }
void SetMultiTouchEnabled(bool enabled) { g_multiTouch = enabled; }
bool MultiTouchEnabled() { return g_multiTouch; }

}  // namespace engine::application

namespace engine::application {
namespace {
int g_width = 540;
int g_height = 960;
}  // namespace

// Each side is checked separately: (0, 800) changes only the height.
void SetScreenSize(int width, int height) {
  if (width > 0) g_width = width;
  if (height > 0) g_height = height;
}
int ScreenWidth() { return g_width; }
int ScreenHeight() { return g_height; }

}  // namespace engine::application
