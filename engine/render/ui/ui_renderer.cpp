/*
 * Draws the interface from a draw list: all vertices and indices are uploaded at once, then the
 * items are drawn in list order with one shader, so later ones blend over earlier ones.
 * Neighbouring items with the same state are merged into one call. Masks are counted in the
 * stencil buffer, where a pixel's value tells how many nested masks it lies inside. Init must
 * succeed first; until then Prepare and Draw do nothing. The GL calls need a current context, also
 * when the renderer is destroyed.
 */
#include "engine/render/ui/ui_renderer.h"

#include <cstddef>
#include <map>

#include "engine/core/log.h"
#include "engine/render/gl/gles.h"
#include "engine/render/gl/shader_program.h"
#include "engine/render/gl/texture_cache.h"

namespace engine {
namespace {

using ui_draw::DrawItem;
using ui_draw::UiVertex;

// The attribute locations must match the numbers Init passes to glVertexAttribPointer.
constexpr const char* kVertexShader = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in float a_grey;
uniform mat4 u_viewProjection;
out vec2 v_uv;
out vec4 v_color;
out float v_grey;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  v_grey = a_grey;
  gl_Position = u_viewProjection * vec4(a_position, 1.0);
}
)";

// The clip test looks at the texture's alpha before the vertex colour is applied, so a mask tinted
// fully transparent still marks its shape. v_grey blends from the full colour at 0 to its luma at
// 1.
constexpr const char* kFragmentShader = R"(#version 300 es
precision mediump float;
uniform sampler2D u_texture;
uniform float u_alphaClip;
in vec2 v_uv;
in vec4 v_color;
in float v_grey;
out vec4 o_color;
void main() {
  vec4 c = texture(u_texture, v_uv);
  if (c.a < u_alphaClip) discard;
  c *= v_color;
  float luma = dot(c.rgb, vec3(0.299, 0.587, 0.114));
  o_color = vec4(mix(c.rgb, vec3(luma), v_grey), c.a);
}
)";

// Mask shapes mark the stencil only where their picture is not see-through (a round badge clips round).
constexpr float kMaskAlphaClip = 0.01f;

// Consecutive graphic items that one draw call can cover.
bool Joins(const DrawItem& a, const DrawItem& b) {
  // One call draws one unbroken index range, so b must start where a ends: a range of 6 from index
  // 0 joins one that starts at 6. Mask items are never joined, as each needs its own stencil step.
  return a.kind == DrawItem::Kind::Graphic && b.kind == DrawItem::Kind::Graphic && a.canvas == b.canvas &&
         a.texture == b.texture && a.maskDepth == b.maskDepth && a.cutout == b.cutout &&
         a.firstIndex + a.indexCount == b.firstIndex;
}

}  // namespace

// Owns the GL objects. Sprite textures come from the texture cache and are not deleted here; glyph
// textures are made on first use and kept until the end.
struct UiRenderer::Gpu {
  gl::ShaderProgram program;
  GLuint vao = 0;
  GLuint vertexBuffer = 0;
  GLuint indexBuffer = 0;
  std::map<std::uint64_t, GLuint> glyphTextures;  // by GlyphAtlas::Id
  bool warnedNoStencil = false;

  ~Gpu() {
    for (auto& [id, texture] : glyphTextures) glDeleteTextures(1, &texture);
    if (indexBuffer) glDeleteBuffers(1, &indexBuffer);
    if (vertexBuffer) glDeleteBuffers(1, &vertexBuffer);
    if (vao) glDeleteVertexArrays(1, &vao);
  }

  GLuint Texture(const ui_draw::UiTexture& texture) {
    if (!texture.glyphs) return gl::SpriteTexture(texture.sprite);
    // A new map entry starts at 0, a name glGenTextures never hands out, so 0 means "not uploaded
    // yet".
    GLuint& id = glyphTextures[texture.glyphs->Id()];
    if (!id) id = UploadCoverage(*texture.glyphs);
    return id;
  }

  // One channel of coverage, read as white with that alpha.
  static GLuint UploadCoverage(const ui_draw::GlyphAtlas& atlas) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.Width(), atlas.Height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 atlas.Coverage().data());
    // With this swizzle, glyphs go through the same shader as sprites: white times the vertex
    // colour, with the coverage as alpha.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    // The default minifying filter expects mipmaps; without them the texture would be incomplete
    // and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
  }
};

UiRenderer::UiRenderer() = default;
UiRenderer::~UiRenderer() = default;

bool UiRenderer::Init(std::string& error) {
  // Kept in a local until every step has worked, so a failure frees what was made and leaves gpu_
  // as it was.
  auto gpu = std::make_unique<Gpu>();
  if (!gpu->program.Build(kVertexShader, kFragmentShader, error)) {
    error = "interface shader: " + error;
    return false;
  }
  glGenVertexArrays(1, &gpu->vao);
  glGenBuffers(1, &gpu->vertexBuffer);
  glGenBuffers(1, &gpu->indexBuffer);
  glBindVertexArray(gpu->vao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu->vertexBuffer);
  // The index buffer binding is stored in the vertex array, so this must happen while it is bound.
  // Draw then gets the index buffer back by binding the array alone, but has to bind
  // GL_ARRAY_BUFFER itself.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->indexBuffer);
  const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
  auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(UiVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(UiVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(UiVertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, at(offsetof(UiVertex, grey)));
  glBindVertexArray(0);
  if (const GLenum status = glGetError(); status != GL_NO_ERROR) {
    error = "interface buffers: GL error " + std::to_string(status);
    return false;
  }
  gpu_ = std::move(gpu);
  return true;
}

void UiRenderer::Prepare(const Scene& scene) const {
  if (gpu_) ui_draw::StartSceneAtlases(scene);
}

void UiRenderer::Draw(const Scene& scene, int width, int height) {
  if (gpu_) Draw(ui_draw::BuildDrawList(scene), width, height);
}

void UiRenderer::Draw(const ui_draw::DrawList& list, int width, int height) {
  if (!gpu_ || list.items.empty() || width <= 0 || height <= 0) return;
  Gpu& gpu = *gpu_;
  glBindVertexArray(gpu.vao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(UiVertex)), list.vertices.data(),
               GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * sizeof(std::uint32_t)),
               list.indices.data(), GL_STREAM_DRAW);

  glViewport(0, 0, width, height);
  // Radial fills can wind either way, so culling would drop some of them.
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  // Alpha has its own factors so that coverage adds up: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75,
  // where the colour factors would leave 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // The interface may be tested against depth but leaves none behind, so its overlapping items do
  // not hide each other.
  glDepthMask(GL_FALSE);

  bool masks = false;
  for (const DrawItem& item : list.items) masks = masks || item.kind == DrawItem::Kind::MaskPush;
  if (masks) {
    GLint stencilBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    if (stencilBits == 0) {
      if (!gpu.warnedNoStencil) log::Warn("ui", "the target has no stencil buffer: masks clip nothing");
      gpu.warnedNoStencil = true;
      masks = false;
    } else {
      // glClear obeys the stencil write mask, so the mask is opened first. The count has to start
      // from 0 for the outermost mask to match.
      glStencilMask(0xFF);
      glClearStencil(0);
      glClear(GL_STENCIL_BUFFER_BIT);
    }
  }

  gpu.program.Use();
  // One past the last canvas matches no item, so the first item drawn sets the matrix and depth
  // state.
  std::size_t canvas = list.canvases.size();
  for (std::size_t i = 0; i < list.items.size();) {
    const DrawItem& item = list.items[i];
    std::uint32_t count = item.indexCount;
    std::size_t next = i + 1;
    // `item` stays the first of the run, so its firstIndex begins the call while `count` grows: 6
    // and 12 indices become one call of 18. Comparing neighbours is enough because the joined
    // state is equal all along the run.
    for (; next < list.items.size() && Joins(list.items[next - 1], list.items[next]); ++next)
      count += list.items[next].indexCount;
    i = next;
    const bool stencilItem = item.kind != DrawItem::Kind::Graphic;
    // `i` has already moved on, so skipping here cannot loop forever. Without a stencil the mask
    // items are passed over and the graphics are drawn unclipped.
    if (count == 0 || (stencilItem && !masks)) continue;

    if (item.canvas != canvas) {
      canvas = item.canvas;
      const ui_draw::DrawCanvas& c = list.canvases[canvas];
      gpu.program.Set("u_viewProjection", c.viewProjection);
      // World-space canvases are hidden by nearer depth already in the target; the others ignore
      // depth and cover it.
      if (c.worldSpace) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
      } else {
        glDisable(GL_DEPTH_TEST);
      }
    }

    if (stencilItem) {
      const bool push = item.kind == DrawItem::Kind::MaskPush;
      glEnable(GL_STENCIL_TEST);
      glStencilMask(0xFF);
      // A push at depth 1 raises pixels from 1 to 2, and only where the outer mask holds; the pop
      // at the same depth takes 2 back to 1. It needs the same shape and alpha clip as its push,
      // or marks would stay behind.
      glStencilFunc(GL_EQUAL, item.maskDepth + (push ? 0 : 1), 0xFF);
      glStencilOp(GL_KEEP, GL_KEEP, push ? GL_INCR : GL_DECR);
      glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
      gpu.program.Set("u_alphaClip", kMaskAlphaClip);
    } else {
      if (masks && item.maskDepth > 0) {
        glEnable(GL_STENCIL_TEST);
        // A cutout draws where the count differs from its depth, so outside the mask instead of
        // inside.
        glStencilFunc(item.cutout ? GL_NOTEQUAL : GL_EQUAL, item.maskDepth, 0xFF);
      } else {
        glDisable(GL_STENCIL_TEST);
      }
      // Graphics only read the stencil; writes stay off so the marks last until the pop.
      glStencilMask(0x00);
      glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      gpu.program.Set("u_alphaClip", 0.0f);
    }
    gpu.program.SetTexture("u_texture", 0, gpu.Texture(item.texture));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<std::size_t>(item.firstIndex) * sizeof(std::uint32_t)));
  }

  // An item may have left colour or stencil writes off, and glClear obeys the write masks, so they
  // are all opened again for whatever draws next.
  glBindVertexArray(0);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
}

}  // namespace engine
