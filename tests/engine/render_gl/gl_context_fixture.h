// A test with a tiny offscreen GL ES context current and nothing else: for GL objects on their own (programs,
// textures), without a scene or a renderer.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/gl/gl_context.h"

class GlContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    context_ = engine::CreateHeadlessContext(8, 8, error);
    ASSERT_TRUE(context_) << error;
  }
  std::unique_ptr<engine::GlContext> context_;
};
