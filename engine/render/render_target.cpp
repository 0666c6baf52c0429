/*
 * Builds an offscreen framebuffer from a colour texture and a depth-stencil renderbuffer. Ensure
 * creates the three GL names once and gives them new storage when the size changes, so the names
 * survive a resize. A rebuild leaves this framebuffer bound, so callers bind their own target
 * afterwards. No destructor frees the names; Destroy must be called.
 */
#include "engine/render/render_target.h"

#include <string>

#include "engine/core/log.h"
#include "engine/render/gl/texture_binding.h"

namespace engine {

bool RenderTarget::Ensure(int w, int h) {
  if (framebuffer && w == width && h == height) return true;
  if (!framebuffer) {
    glGenFramebuffers(1, &framebuffer);
    glGenTextures(1, &colour);
    glGenRenderbuffers(1, &depthStencil);
  }
  width = w;
  height = h;
  const gl::ScopedTextureBinding keep;
  glBindTexture(GL_TEXTURE_2D, colour);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // Only level 0 exists, and the default minifying filter reads mipmaps, which would make the
  // texture incomplete to sample.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindRenderbuffer(GL_RENDERBUFFER, depthStencil);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    log::Error("render", "offscreen target " + std::to_string(w) + "x" + std::to_string(h) + " incomplete (status " +
                             std::to_string(status) + ")");
    return false;
  }
  return true;
}

// Resetting the fields to zero makes a second call do nothing and lets a later Ensure start
// afresh.
void RenderTarget::Destroy() {
  if (framebuffer) {
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &colour);
    glDeleteRenderbuffers(1, &depthStencil);
  }
  *this = RenderTarget{};
}

}  // namespace engine
