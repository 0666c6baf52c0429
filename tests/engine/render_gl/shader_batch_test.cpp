#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/core/log.h"
#include "engine/render/gl/gl_context.h"
#include "engine/render/gl/shader_program.h"
#include "engine/render/shader_library.h"
#include "engine/render/shader_sources.h"
#include "gl_context_fixture.h"

namespace {

constexpr const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 position;
uniform mat4 uViewProjection;
void main() { gl_Position = uViewProjection * vec4(position, 1.0); })";
constexpr const char* kFragment = R"(#version 300 es
precision mediump float;
uniform vec4 _Color;
out vec4 colour;
void main() { colour = _Color; })";
// The version line is valid and the rest is not, so the failure comes from compiling this one
// stage.
constexpr const char* kBroken = "#version 300 es\nnot a shader\n";

using ShaderBatch = GlContextTest;

TEST_F(ShaderBatch, ProgramsStartedTogetherFinishEachWithItsOwnOutcome) {
  struct Case {
    const char* vertex;
    const char* fragment;
    const char* errorStart;  // nullptr: builds
  };
  // Good programs stand first and last, so an error leaking from a broken neighbour would show in
  // either direction.
  const std::array<Case, 4> cases = {{{kVertex, kFragment, nullptr},
                                      {kVertex, kBroken, "fragment shader: "},
                                      {kBroken, kFragment, "vertex shader: "},
                                      {kVertex, kFragment, nullptr}}};
  std::array<engine::gl::ShaderProgram, 4> programs;
  // All compiles start before any link, and all links before the first result is asked for, which
  // leaves a driver free to work on them side by side.
  for (std::size_t i = 0; i < cases.size(); ++i) programs[i].StartCompile(cases[i].vertex, cases[i].fragment);
  for (auto& program : programs) program.StartLink();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    std::string error;
    const bool built = programs[i].Finish(error);
    if (!cases[i].errorStart) {
      EXPECT_TRUE(built) << error;
      EXPECT_TRUE(programs[i].Valid());
      EXPECT_TRUE(programs[i].Has("_Color"));
      EXPECT_TRUE(programs[i].Has("uViewProjection"));
    } else {
      EXPECT_FALSE(built);
      EXPECT_FALSE(programs[i].Valid());
      // rfind with position 0 matches only at the start, so the error must begin with the failing
      // stage.
      EXPECT_EQ(error.rfind(cases[i].errorStart, 0), 0u) << error;
    }
  }
  // Finishing twice, or without a start, fails without touching GL state it does not own.
  std::string error;
  EXPECT_FALSE(programs[1].Finish(error));
  EXPECT_TRUE(programs[0].Valid());
  // A program moved between its steps still finishes.
  engine::gl::ShaderProgram started;
  started.StartCompile(kVertex, kFragment);
  engine::gl::ShaderProgram moved = std::move(started);
  // StartLink was left out here, so Finish has to link by itself.
  EXPECT_TRUE(moved.Finish(error)) << error;
  // The moved-from object must give up the program, or two objects would own the same GL handle.
  EXPECT_FALSE(started.Valid());
}

TEST_F(ShaderBatch, TheLibraryBuildsEveryBuiltInAndReportsABrokenShaderInOneLineNamingIt) {
  engine::ShaderLibrary library;
  std::string error;
  ASSERT_TRUE(library.Init(error)) << error;
  for (const char* name : {"Standard", "Unlit", "Skybox", "Particle", "Trail", "Hidden/ShadowDepth", "Hidden/Blit",
                           "Hidden/MeshParticle", "Hidden/MeshTrail"})
    EXPECT_TRUE(library.Builtin(name).Valid()) << name;

  engine::RegisterShaderSource("Test/BatchBroken", {kVertex, kBroken});
  engine::log::Clear();
  const engine::gl::ShaderProgram& drawn = library.Program("Test/BatchBroken", engine::ShaderLibrary::Use::Mesh);
  // Compares addresses: the caller gets the library's own Standard program, not a copy.
  EXPECT_EQ(&drawn, &library.Builtin("Standard"));
  int lines = 0;
  for (const engine::log::Entry& e : engine::log::Entries()) {
    if (e.module != "render") continue;
    ++lines;
    EXPECT_NE(e.message.find("shader \"Test/BatchBroken\" does not build: fragment shader: "), std::string::npos)
        << e.message;
    // Driver logs often span lines, so the message has to be reduced to one.
    EXPECT_EQ(e.message.find('\n'), std::string::npos);
  }
  EXPECT_EQ(lines, 1);
  // Called while the fixture's context still exists, since deleting GL objects needs one.
  library.Destroy();
}

}  // namespace
