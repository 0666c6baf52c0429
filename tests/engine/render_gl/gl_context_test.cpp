/*
 * Checks the GL layer underneath the renderer: creating and resizing contexts, reading pixels
 * back, building shader programs and caching sprite textures. Each test makes its own context
 * first and keeps it in a local variable, because the GL calls that follow act on whichever
 * context is current. Results are judged from what GL hands back, such as pixels, texels, bindings
 * and error text. The sprite tests register a bitmap under a name, ask for its texture and inspect
 * the texture object itself. The window test needs a display and is skipped where there is none.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "engine/render/gl/gl_context.h"
#include "engine/render/gl/gles.h"
#include "engine/render/gl/shader_program.h"
#include "engine/render/gl/texture_cache.h"

namespace {

// The first texel of a texture, read back through a framebuffer (GL ES cannot read textures directly).
std::array<std::uint8_t, 4> TexelOf(GLuint texture) {
  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  // Framebuffer 0 is bound on return, whatever was bound on entry, so a caller that draws
  // afterwards must bind its own target again.
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  // Zeroed first, so a read that fails gives 0 in every channel rather than stray bytes.
  std::array<std::uint8_t, 4> texel{};
  glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, texel.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &framebuffer);
  return texel;
}

TEST(GlContextTest, HeadlessTargetHasTheAskedSizeAndReadsBackWhatWasCleared) {
  std::string error;
  auto context = engine::CreateHeadlessContext(48, 32, error);
  ASSERT_TRUE(context) << error;
  EXPECT_TRUE(context->Headless());
  EXPECT_EQ(context->Window(), nullptr);
  EXPECT_EQ(context->DrawableSize(), glm::ivec2(48, 32));

  // Nothing binds the target here: the test counts on a new headless context having its target
  // bound already.
  glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  // Only the bottom rows turn green: the read-back must keep GL's bottom-row-first order.
  glEnable(GL_SCISSOR_TEST);
  // Covers rows 0 to 3 of 32, so row 1 must read green and row 30 red. A flipped read-back would
  // swap the two.
  glScissor(0, 0, 48, 4);
  glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);

  const engine::Bitmap picture = context->ReadPixels();
  ASSERT_EQ(picture.width, 48);
  ASSERT_EQ(picture.height, 32);
  EXPECT_EQ(picture.At(10, 1)[1], 255);
  EXPECT_EQ(picture.At(10, 1)[0], 0);
  EXPECT_EQ(picture.At(10, 30)[0], 255);
  EXPECT_EQ(picture.At(10, 30)[1], 0);
}

TEST(GlContextTest, ResizeChangesTheTarget) {
  std::string error;
  auto context = engine::CreateHeadlessContext(16, 16, error);
  ASSERT_TRUE(context) << error;
  context->Resize(40, 24);
  EXPECT_EQ(context->DrawableSize(), glm::ivec2(40, 24));
  EXPECT_EQ(context->ReadPixels().rgba.size(), 40u * 24u * 4u);
}

TEST(GlContextTest, BadSizeIsAnErrorNotACrash) {
  std::string error;
  // One zero side is enough to be refused, even though the height of 10 is fine.
  EXPECT_FALSE(engine::CreateHeadlessContext(0, 10, error));
  EXPECT_FALSE(error.empty());
}

TEST(ShaderProgramTest, CompileErrorsComeBackAsTextAndUniformsAreFoundByName) {
  std::string error;
  auto context = engine::CreateHeadlessContext(8, 8, error);
  ASSERT_TRUE(context) << error;

  engine::gl::ShaderProgram broken;
  // Only the vertex stage is at fault, through the undeclared `nope`, so the error text has to
  // name that stage.
  EXPECT_FALSE(
      broken.Build("#version 300 es\nvoid main() { gl_Position = nope; }", "#version 300 es\nvoid main(){}", error));
  EXPECT_NE(error.find("vertex"), std::string::npos) << error;
  EXPECT_FALSE(broken.Valid());

  engine::gl::ShaderProgram program;
  // The raw string opens directly with the version directive, which GLSL ES 3.00 wants on the very
  // first line. Each uniform feeds an output, since a linker may drop unused ones and Has could
  // then not find them.
  ASSERT_TRUE(program.Build(R"(#version 300 es
uniform vec4 _Offset;
void main() { gl_Position = vec4(0.0) + _Offset; })",
                            R"(#version 300 es
precision mediump float;
uniform vec4 _Color;
uniform float _Weights[3];
out vec4 fragColor;
void main() { fragColor = _Color * _Weights[1]; })",
                            error))
      << error;
  EXPECT_TRUE(program.Has("_Color"));
  EXPECT_TRUE(program.Has("_Offset"));
  // GL lists an active array as `_Weights[0]`, so the lookup has to accept the name without its
  // index.
  EXPECT_TRUE(program.Has("_Weights")) << "arrays answer by their plain name";
  EXPECT_FALSE(program.Has("_Missing"));
}

TEST(TextureCacheTest, UnknownSpritesSampleWhiteAndRegisteredOnesUploadAgainWhenReplaced) {
  std::string error;
  auto context = engine::CreateHeadlessContext(8, 8, error);
  ASSERT_TRUE(context) << error;
  EXPECT_EQ(engine::gl::SpriteTexture(""), engine::gl::WhiteTexture());
  EXPECT_EQ(engine::gl::SpriteTexture("gl_context_test_missing"), engine::gl::WhiteTexture());

  engine::Bitmap red(2, 2);
  // Sets red and alpha of the four pixels and relies on a new Bitmap holding zeros elsewhere.
  for (int i = 0; i < 4; ++i) red.rgba[i * 4] = red.rgba[i * 4 + 3] = 255;
  engine::RegisterSprite("gl_context_test_sprite", red);
  const GLuint texture = engine::gl::SpriteTexture("gl_context_test_sprite");
  EXPECT_NE(texture, engine::gl::WhiteTexture());
  EXPECT_EQ(engine::gl::SpriteTexture("gl_context_test_sprite"), texture) << "cached";
  EXPECT_EQ(TexelOf(texture)[0], 255);

  engine::Bitmap green(2, 2);
  for (int i = 0; i < 4; ++i) green.rgba[i * 4 + 1] = green.rgba[i * 4 + 3] = 255;
  engine::RegisterSprite("gl_context_test_sprite", green);
  // The new id is not compared with the old one: reusing the texture object or making another are
  // both fine, as long as the content is green.
  const GLuint again = engine::gl::SpriteTexture("gl_context_test_sprite");
  const std::array<std::uint8_t, 4> texel = TexelOf(again);
  EXPECT_EQ(texel[0], 0) << "registered anew: uploaded again";
  EXPECT_EQ(texel[1], 255);
}

TEST(TextureCacheTest, UploadKeepsTheTextureBoundOnTheActiveUnit) {
  std::string error;
  auto context = engine::CreateHeadlessContext(8, 8, error);
  ASSERT_TRUE(context) << error;
  GLuint mine = 0;
  glGenTextures(1, &mine);
  // Unit 1 instead of the default unit 0. The binding query below reads the active unit, so it
  // also catches an upload that leaves a different unit active.
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, mine);
  // A name used nowhere else here, so the lookup has to upload and cannot be answered from the
  // cache.
  engine::RegisterSprite("gl_context_test_first_use", engine::Bitmap(1, 1));
  engine::gl::SpriteTexture("gl_context_test_first_use");
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(static_cast<GLuint>(bound), mine) << "a first upload mid-pass must not unbind a shader's texture";
  glActiveTexture(GL_TEXTURE0);
  glDeleteTextures(1, &mine);
}

TEST(WindowContextTest, OpensAWindowWithAGlEsContextWhenThereIsADisplay) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display (run under Xvfb)";
  std::string error;
  auto context = engine::CreateWindowContext("hopshot test", 64, 96, error);
  ASSERT_TRUE(context) << error;
  EXPECT_FALSE(context->Headless());
  EXPECT_NE(context->Window(), nullptr);
  const glm::ivec2 size = context->DrawableSize();
  // At least the asked size, not exactly: on a high-density display the drawable can have more
  // pixels than the window's nominal size.
  EXPECT_GE(size.x, 64);
  EXPECT_GE(size.y, 96);
  context->BindTarget();
  glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  // Read before SwapBuffers, because the back buffer's content is not guaranteed after a swap.
  const engine::Bitmap picture = context->ReadPixels();
  EXPECT_EQ(picture.At(3, 3)[2], 255);
  context->SwapBuffers();
}

}  // namespace
