// GL textures of the sprite library (sprite_library.h), uploaded on first use
// and again when the sprite's revision changes. Shared by the 3D renderer and
// the interface drawing. Textures are RGBA8 with straight (not premultiplied)
// alpha, linear filtering with mipmaps made on the CPU, clamped at the edges.
//
// Needs the current context. Answers stay valid until the sprite is registered
// again (the next call re-uploads into the same texture name) or the context
// goes (GlContext releases the cache).
#pragma once

#include <string_view>
#include <vector>

#include "engine/render/gl/gles.h"
#include "engine/render/sprite_library.h"

namespace engine::gl {

// The sprite's texture; the 1x1 white texture for an empty or unknown name (an unknown name is logged once).
GLuint SpriteTexture(std::string_view name);
// A 1x1 opaque white texture: what "no texture" samples as.
GLuint WhiteTexture();
// Uploads a bitmap and its mip levels into a new texture (or into `texture` when it is not 0) and answers it.
// `mips` are levels 1 and down made ahead (mip_chain.h); when they do not fit the bitmap they are made here.
GLuint UploadBitmap(const Bitmap& bitmap, GLuint texture = 0);
GLuint UploadBitmap(const Bitmap& bitmap, const std::vector<Bitmap>& mips, GLuint texture = 0);
// Lets a texture made elsewhere (a camera's target texture) answer SpriteTexture(name) ahead of the sprite
// library; 0 removes the name. The cache does not own it.
void SetNamedTexture(std::string_view name, GLuint texture);
// Deletes every cached texture. GlContext calls it before the context goes.
void ReleaseSpriteTextures();

}  // namespace engine::gl
