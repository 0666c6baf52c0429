// The common frame of tests that build their own small scenes: a quiet log
// (readable back), an in-memory preference store, no tweens left from another
// test, the generator at seed 1, and a real frame loop at 1/60 s over the
// scenes a test gives.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/prefs/preference_store.h"
#include "engine/prefs/prefs.h"
#include "engine/runtime/runtime.h"
#include "engine/tween/tween.h"

namespace testing_support {

class SceneTest : public ::testing::Test {
 protected:
  static constexpr float kFrameTime = 1.0f / 60.0f;

  void SetUp() override {
    engine::log::SetEcho(false);
    engine::log::Clear();
    engine::prefs::Install(engine::PreferenceStore::InMemory());
    engine::tween::KillAll();
    engine::random::Seed(1);
  }
  void TearDown() override {
    runtime.reset();
    engine::tween::KillAll();
    engine::log::SetEcho(true);
  }

  // A fresh frame loop over `scenes`, with scene 0 loaded: its hooks have run, no frame yet. The old loop goes
  // first, so nothing of it is left running.
  void StartScenes(std::vector<engine::SceneDefinition> scenes) {
    runtime.reset();
    runtime = std::make_unique<engine::Runtime>(std::move(scenes), kFrameTime);
    runtime->Start(0);
  }

  std::unique_ptr<engine::Runtime> runtime;
};

}  // namespace testing_support
