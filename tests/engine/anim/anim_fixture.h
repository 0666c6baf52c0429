// Shared by the animation tests: a live scene, a quiet log, and small helpers to step animation.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/anim_update.h"
#include "engine/core/log.h"
#include "engine/scene/scene.h"

class AnimTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override {
    engine::log::SetEcho(false);
    engine::log::Clear();
  }
  void TearDown() override { engine::log::SetEcho(true); }

  // Builds nothing itself: tests create their objects, then wake the scene.
  void Wake() { scene.Awaken(); }
  void Run(float seconds) {
    for (float t = 0.0f; t < seconds - 1e-4f; t += kFrame) engine::anim::UpdateScene(scene, kFrame);
  }
  static std::size_t LogCount() { return engine::log::Entries().size(); }
  static float AngleDegrees(const glm::quat& a, const glm::quat& b) {
    const float d = glm::clamp(std::abs(glm::dot(a, b)), 0.0f, 1.0f);
    return glm::degrees(2.0f * std::acos(d));
  }

  engine::Scene scene{"anim"};
};
