// Keeps the active unit's 2D texture binding across a texture upload, so that
// making a texture mid-pass (a sprite seen for the first time) never unbinds
// what a shader is about to sample there (the shadow map on unit 1).
#pragma once

#include "engine/render/gl/gles.h"

namespace engine::gl {

class ScopedTextureBinding {
 public:
  ScopedTextureBinding() { glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous_); }
  ~ScopedTextureBinding() { glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous_)); }
  ScopedTextureBinding(const ScopedTextureBinding&) = delete;
  ScopedTextureBinding& operator=(const ScopedTextureBinding&) = delete;

 private:
  GLint previous_ = 0;
};

}  // namespace engine::gl
