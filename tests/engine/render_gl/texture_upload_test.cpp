/*
 * Uploads gradient bitmaps to OpenGL textures, reads mip levels back through a framebuffer and
 * compares them with mips computed on the CPU. Gradient makes the input and LevelOf fetches the
 * result, so a mismatch points at the upload or at the choice of chain. The first test uploads a
 * bitmap directly; the second goes through the sprite registry, where the picture is registered
 * first, a chain is kept under the same name, and the texture is asked for last.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/gl/gl_context.h"
#include "engine/render/gl/gles.h"
#include "engine/render/gl/texture_cache.h"
#include "engine/render/mip_chain.h"
#include "engine/render/sprite_mips.h"
#include "gl_context_fixture.h"

namespace {

// One mip level of a texture, read back through a framebuffer.
engine::Bitmap LevelOf(GLuint texture, int level, int width, int height) {
  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, level);
  engine::Bitmap out(width, height);
  // Rows must be packed tightly because the bitmap has no padding. With an alignment of 8, each
  // 4-byte row of a 1x7 level would be spaced 8 bytes apart and the read would run past the
  // buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &framebuffer);
  return out;
}

engine::Bitmap Gradient(int w, int h) {
  engine::Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = b.At(x, y);
      // The divisor falls back to 1 for a one-pixel side, which avoids dividing by zero. A width
      // of 5 gives red values 0, 63, 127, 191, 255.
      p[0] = static_cast<std::uint8_t>(255 * x / (w > 1 ? w - 1 : 1));
      p[1] = static_cast<std::uint8_t>(255 * y / (h > 1 ? h - 1 : 1));
      p[2] = static_cast<std::uint8_t>((x * 31 + y * 17) % 256);
      p[3] = static_cast<std::uint8_t>(x % 2 ? 255 : 96);
    }
  return b;
}

using TextureUpload = GlContextTest;

TEST_F(TextureUpload, EveryLevelHoldsTheChainMadeOnTheCpu) {
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{1, 7}, {5, 3}, {12, 10}, {64, 32}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const engine::Bitmap base = Gradient(w, h);
    const std::vector<engine::Bitmap> chain = engine::MipChain(base);
    const GLuint texture = engine::gl::UploadBitmap(base);
    EXPECT_EQ(LevelOf(texture, 0, w, h).rgba, base.rgba);
    // The chain leaves out the base picture, so chain[0] belongs to texture level 1.
    for (std::size_t i = 0; i < chain.size(); ++i)
      EXPECT_EQ(LevelOf(texture, static_cast<int>(i + 1), chain[i].width, chain[i].height).rgba, chain[i].rgba)
          << "level " << i + 1;
    glDeleteTextures(1, &texture);
  }
}

TEST_F(TextureUpload, ASpriteUsesTheChainKeptForItAndMakesOneWhenNoneFits) {
  const std::string name = "texture_upload_test_sprite";
  const engine::Bitmap base = Gradient(6, 4);
  engine::RegisterSprite(name, base);
  // A kept chain is uploaded as it is: a marked one shows it was not made again.
  std::vector<engine::Bitmap> marked = engine::MipChain(base);
  marked[0].At(0, 0)[0] = 7;
  engine::KeepSpriteMips(name, marked);
  GLuint texture = engine::gl::SpriteTexture(name);
  EXPECT_EQ(LevelOf(texture, 1, 3, 2).At(0, 0)[0], 7);

  const engine::Bitmap bigger = Gradient(10, 4);
  engine::RegisterSprite(name, bigger);
  // A 6x4 chain starts at 3x2, while the 10x4 picture now registered needs 5x2, so the expected
  // level is a fresh halving of the new picture.
  engine::KeepSpriteMips(name, engine::MipChain(base));  // made for another picture: not taken
  texture = engine::gl::SpriteTexture(name);
  EXPECT_EQ(LevelOf(texture, 1, 5, 2).rgba, engine::HalveBitmap(bigger).rgba);
}

}  // namespace
