// Application-wide switches that the game sets at start-up.
#pragma once

namespace engine::application {

void SetTargetFrameRate(int framesPerSecond);
int TargetFrameRate();  // 60 until set
void SetMultiTouchEnabled(bool enabled);
bool MultiTouchEnabled();  // off until set

}  // namespace engine::application

namespace engine::application {

// The screen (window or offscreen frame) in pixels; 540 x 960 until set.
void SetScreenSize(int width, int height);
int ScreenWidth();
int ScreenHeight();

}  // namespace engine::application
