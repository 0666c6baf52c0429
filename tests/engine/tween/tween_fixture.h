// Shared by the tween tests: every test starts and ends with no tweens running.
#pragma once

#include <gtest/gtest.h>

#include "engine/tween/tween.h"

class TweenTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override { engine::tween::KillAll(); }
  void TearDown() override { engine::tween::KillAll(); }

  static void Run(int frames, float dt = kFrame) {
    for (int i = 0; i < frames; ++i) engine::tween::Update(dt);
  }
};
