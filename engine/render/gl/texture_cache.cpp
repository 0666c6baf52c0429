/*
 * Turns sprite names into GL textures, uploading a bitmap the first time its name is asked for and
 * again when its revision changes. A lookup tries textures registered under the name first, then
 * the sprite library, and falls back to one shared white texture. These lookups share a single
 * cache that has no lock, so they belong on the thread that holds the GL context. Pixels reach GL
 * through UploadBitmap, which puts the caller's 2D binding back when it returns.
 */
#include "engine/render/gl/texture_cache.h"

#include <map>
#include <set>
#include <string>

#include "engine/core/log.h"
#include "engine/render/gl/texture_binding.h"
#include "engine/render/mip_chain.h"
#include "engine/render/sprite_mips.h"

namespace engine::gl {
namespace {

struct CachedTexture {
  GLuint texture = 0;
  std::uint64_t revision = 0;
};

struct Cache {
  std::map<std::string, CachedTexture, std::less<>> sprites;
  std::map<std::string, GLuint, std::less<>> named;
  std::set<std::string, std::less<>> reportedMissing;
  GLuint white = 0;
};

Cache& TheCache() {
  static Cache cache;
  return cache;
}

}  // namespace

GLuint UploadBitmap(const Bitmap& bitmap, GLuint texture) { return UploadBitmap(bitmap, {}, texture); }

GLuint UploadBitmap(const Bitmap& bitmap, const std::vector<Bitmap>& mips, GLuint texture) {
  const ScopedTextureBinding keep;
  if (!texture) glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // glTexImage2D reads width * height * 4 bytes whatever the vector holds, so the sizes must
  // agree: a 2x2 bitmap needs exactly 16. Anything else becomes a single white pixel.
  const bool valid = bitmap.width > 0 && bitmap.height > 0 &&
                     bitmap.rgba.size() == static_cast<std::size_t>(bitmap.width) * bitmap.height * 4;
  static const std::uint8_t kWhite[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, valid ? bitmap.width : 1, valid ? bitmap.height : 1, 0, GL_RGBA,
               GL_UNSIGNED_BYTE, valid ? bitmap.rgba.data() : kWhite);
  // Levels made here rather than by glGenerateMipmap: a software driver compiles blit shaders for it inside
  // the first uploads, which costs more than the box filter.
  std::vector<Bitmap> made;
  // Points at the caller's levels or at `made`, which is declared outside the branch so that it
  // outlives the upload loop.
  const std::vector<Bitmap>* levels = &mips;
  if (valid && !MipChainFits(mips, bitmap.width, bitmap.height)) levels = &(made = MipChain(bitmap));
  GLint level = 0;
  if (valid)
    for (const Bitmap& next : *levels)
      glTexImage2D(GL_TEXTURE_2D, ++level, GL_RGBA8, next.width, next.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   next.rgba.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
  // The mipmap filter needs every level up to this one to exist. With three levels below the base
  // it is 3; for the white pixel it stays 0.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return texture;
}

GLuint WhiteTexture() {
  Cache& cache = TheCache();
  if (!cache.white) cache.white = UploadBitmap(Bitmap{});
  return cache.white;
}

GLuint SpriteTexture(std::string_view name) {
  if (name.empty()) return WhiteTexture();
  Cache& cache = TheCache();
  if (auto named = cache.named.find(name); named != cache.named.end()) return named->second;
  const Bitmap* bitmap = FindSprite(name);
  if (!bitmap) {
    if (cache.reportedMissing.emplace(name).second)
      log::Warn("render", "no sprite \"" + std::string(name) + "\": drawn white");
    return WhiteTexture();
  }
  const std::uint64_t revision = SpriteRevision(name);
  auto it = cache.sprites.find(name);
  if (it == cache.sprites.end()) it = cache.sprites.emplace(std::string(name), CachedTexture{}).first;
  if (it->second.revision != revision) {
    // The old texture name is passed back in, so ids handed out earlier show the new picture. A
    // fresh entry holds 0, which makes UploadBitmap generate one.
    it->second.texture = UploadBitmap(*bitmap, TakeSpriteMips(name, revision, *bitmap), it->second.texture);
    it->second.revision = revision;
  }
  return it->second.texture;
}

void SetNamedTexture(std::string_view name, GLuint texture) {
  Cache& cache = TheCache();
  if (texture)
    cache.named.insert_or_assign(std::string(name), texture);
  else if (auto it = cache.named.find(name); it != cache.named.end())
    cache.named.erase(it);
}

void ReleaseSpriteTextures() {
  Cache& cache = TheCache();
  // Only sprite textures and the white one are deleted; named textures belong to whoever
  // registered them and are merely forgotten by the reset below.
  for (auto& [name, entry] : cache.sprites) glDeleteTextures(1, &entry.texture);
  if (cache.white) glDeleteTextures(1, &cache.white);
  cache = Cache{};
  ClearSpriteMips();
}

}  // namespace engine::gl
