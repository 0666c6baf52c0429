/*
 * Draws the depth map of a directional light and returns it with the matrix that takes world
 * positions to map coordinates. Render fits an orthographic box to the camera's corners, drops
 * casters whose shadow cannot reach the view, and then either draws all the rest or keeps the
 * still ones in a second depth layer and redraws only those that move. The matrix, size, keys and
 * dirty rectangle kept from earlier calls decide between the two. Throughout, dirty_ has to cover
 * every texel where the map differs from the still layer. Callers must set their own framebuffer
 * and viewport after Render.
 */
#include "engine/render/shadow_pass.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/log.h"
#include "engine/render/gl/texture_binding.h"
#include "engine/render/shader_library.h"

namespace engine {
namespace {

// How far behind the view the box reaches for casters (tall things off screen still cast into it).
constexpr float kMaxCasterReach = 100.0f;

// The eye stays at the origin, so the axes depend on the light alone and a moving camera does not
// shift the texel grid. The direction must be unit length for the 0.99 test, which changes the up
// vector before it gets parallel to a vertical light, where lookAt breaks down.
glm::mat4 LightView(const glm::vec3& direction) {
  const glm::vec3 up = std::abs(direction.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  return glm::lookAt(glm::vec3(0.0f), direction, up);
}

}  // namespace

// Takes the bounds of the corners in light space, snaps them to texels, stretches them towards the
// light and returns the world-to-clip matrix. The light direction must not be zero, as it is
// normalized.
glm::mat4 FitShadowBox(const glm::vec3 (&corners)[8], const glm::vec3& lightDirection,
                       const std::vector<DrawItem>& casters, int mapSize, float* worldTexel) {
  const glm::mat4 view = LightView(glm::normalize(lightDirection));
  glm::vec3 lo(std::numeric_limits<float>::max());
  glm::vec3 hi(std::numeric_limits<float>::lowest());
  for (const glm::vec3& c : corners) {
    const glm::vec3 p(view * glm::vec4(c, 1.0f));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  // Whole texels only: the box slides by texel steps and the shadows hold still.
  const float texel = std::max(hi.x - lo.x, hi.y - lo.y) / static_cast<float>(std::max(mapSize, 1));
  if (worldTexel) *worldTexel = texel;
  // Texel is 0 when the corners have no extent across the light, and the divisions would then
  // fail. For a box 64 wide on a 1024 map a texel is 0.0625, so lo.x 3.1 moves down to 49 * 0.0625
  // = 3.0625.
  if (texel > 0.0f) {
    lo.x = std::floor(lo.x / texel) * texel;
    lo.y = std::floor(lo.y / texel) * texel;
    hi.x = lo.x + std::ceil((hi.x - lo.x) / texel) * texel;
    hi.y = lo.y + std::ceil((hi.y - lo.y) / texel) * texel;
  }
  // Eye space looks down -z: the light is on the +z side. Reach towards it for casters over the box.
  float towardsLight = hi.z;
  for (const DrawItem& item : casters) {
    const glm::vec3 p(view * glm::vec4(item.centre, 1.0f));
    // Light travels along z here, so a sphere beside the box in x or y cannot cast into it and
    // must not stretch its depth.
    if (p.x + item.radius < lo.x || p.x - item.radius > hi.x || p.y + item.radius < lo.y || p.y - item.radius > hi.y)
      continue;
    towardsLight = std::max(towardsLight, p.z + item.radius);
  }
  // The cap keeps one very tall or distant caster from spreading the depth precision thin: with
  // hi.z 10 and a caster reaching 250, the result is 110 + 0.5.
  towardsLight = std::min(towardsLight, hi.z + kMaxCasterReach) + 0.5f;
  // ortho wants distances along -z, hence the signs: towardsLight 20.5 and lo.z -30 give near
  // -20.5 and far 30.5. A negative near plane is fine without perspective.
  return glm::ortho(lo.x, hi.x, lo.y, hi.y, -towardsLight, -lo.z + 0.5f) * view;
}

namespace {

// A 24-bit depth texture of size x size on `framebuffer`, compared against when sampled.
bool MakeDepthTarget(GLuint framebuffer, GLuint texture, int size) {
  const gl::ScopedTextureBinding keep;
  glBindTexture(GL_TEXTURE_2D, texture);
  // The map and the still layer share this format, which the depth blit between them requires. A
  // new allocation leaves the contents undefined.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Needed for sampler2DShadow. With LEQUAL a lookup yields 1 where the point is no farther from
  // the light than the stored depth; linear filtering then blends neighbouring results.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
  // The framebuffer has depth only, so colour output and reads are turned off.
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

TexelRect Union(const TexelRect& a, const TexelRect& b) {
  // An empty rectangle has to be skipped, or its coordinates would pull the result towards them.
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// The texels the runs' bounding spheres cover in the map, with a margin.
TexelRect Footprint(const std::vector<DrawRun>& runs, const std::vector<InstanceData>& instances,
                    const glm::mat4& lightViewProjection, int size) {
  // The box's scale along its x and y (the light's view only turns).
  const float sx =
      glm::length(glm::vec3(lightViewProjection[0][0], lightViewProjection[1][0], lightViewProjection[2][0]));
  // glm indexes columns first, so this collects a row of the matrix. Its length is clip units per
  // world unit: 2 / 64 = 0.03125 for a box 64 high.
  const float sy =
      glm::length(glm::vec3(lightViewProjection[0][1], lightViewProjection[1][1], lightViewProjection[2][1]));
  const float half = 0.5f * static_cast<float>(size);
  float lo[2] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
  float hi[2] = {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
  for (const DrawRun& run : runs) {
    const DrawItem& item = *run.item;
    const glm::vec3 offset = item.centre - glm::vec3(item.instance.model[3]);
    for (std::size_t i = run.first; i < run.first + run.count; ++i) {
      const glm::vec3 centre = glm::vec3(instances[i].model[3]) + offset;
      const glm::vec4 p = lightViewProjection * glm::vec4(centre, 1.0f);
      const float r[2] = {item.radius * sx, item.radius * sy};
      for (int k = 0; k < 2; ++k) {
        // Clip -1..1 becomes 0..size: on a 1024 map, p 0 with r 0.03125 gives 496 here and 528
        // below, then 494 and 530 with the margin.
        lo[k] = std::min(lo[k], (p[k] - r[k] + 1.0f) * half);
        hi[k] = std::max(hi[k], (p[k] + r[k] + 1.0f) * half);
      }
    }
  }
  constexpr float kMargin = 2.0f;
  // Clamping comes before the cast, so a value far outside the map never overflows the int. A span
  // wholly to one side shrinks to zero width at that edge.
  const auto clampTo = [size](float v) { return static_cast<int>(std::clamp(v, 0.0f, static_cast<float>(size))); };
  TexelRect rect{clampTo(std::floor(lo[0] - kMargin)), clampTo(std::floor(lo[1] - kMargin)),
                 clampTo(std::ceil(hi[0] + kMargin)), clampTo(std::ceil(hi[1] + kMargin))};
  return rect;
}

}  // namespace

bool ShadowPass::Ensure(int size) {
  // A failed size is remembered too, so it is neither retried nor logged again until the size
  // changes.
  if (framebuffer_ && size == size_) return complete_;
  if (!framebuffer_) {
    glGenFramebuffers(1, &framebuffer_);
    glGenTextures(1, &map_.texture);
  }
  size_ = size;
  complete_ = MakeDepthTarget(framebuffer_, map_.texture, size);
  if (!complete_) log::Error("render", "shadow map " + std::to_string(size) + " incomplete: shadows off");
  return complete_;
}

bool ShadowPass::EnsureStill(int size) {
  if (stillFramebuffer_ && size == stillSize_) return stillComplete_;
  if (!stillFramebuffer_) {
    glGenFramebuffers(1, &stillFramebuffer_);
    glGenTextures(1, &stillTexture_);
  }
  stillSize_ = size;
  // The new storage holds no depth yet, so the layer must be drawn before Render may reuse it.
  stillValid_ = false;
  stillComplete_ = MakeDepthTarget(stillFramebuffer_, stillTexture_, size);
  return stillComplete_;
}

// Expects the target framebuffer and depth state to be set by Render. It refills runs_ and
// instanceData_, so anything derived from their earlier contents has to be taken before the call.
void ShadowPass::DrawCasters(const std::vector<DrawItem>& casters, const glm::mat4& lightViewProjection,
                             ShaderLibrary& shaders) {
  BuildOpaqueRuns(casters, Frustum::FromMatrix(lightViewProjection), runs_, instanceData_);
  if (runs_.empty()) return;
  const gl::ShaderProgram& program = shaders.Builtin("Hidden/ShadowDepth");
  program.Use();
  program.Set("uViewProjection", lightViewProjection);
  instances_.Upload(instanceData_);
  for (const DrawRun& run : runs_) {
    const gl::GpuMesh& mesh = *run.item->mesh;
    const gl::GpuMesh::Range& range = mesh.submeshes[run.item->submesh];
    glBindVertexArray(mesh.vertexArray);
    // GL ES 3.0 has no base instance for draws, so each run selects its start in the shared
    // instance buffer. Attribute pointers belong to the bound vertex array, so this follows the
    // bind.
    instances_.BindFrom(run.first);
    // The offset is in bytes and the indices are 32-bit: first 300 becomes 1200.
    glDrawElementsInstanced(GL_TRIANGLES, range.count, GL_UNSIGNED_INT,
                            reinterpret_cast<const void*>(static_cast<std::size_t>(range.first) * 4),
                            static_cast<GLsizei>(run.count));
  }
  glBindVertexArray(0);
}

// Sweeps the caster's sphere along the light to the far end of the box. Distance to a plane is
// linear along the sweep, so if both ends lie outside the same plane, all of it does. The test may
// keep a caster that misses, but does not drop one that reaches, given planes with inward unit
// normals.
bool ShadowCanReach(const DrawItem& caster, const glm::vec3& lightDirection, const glm::mat4& lightViewProjection,
                    const Frustum& receivers) {
  const glm::vec3 d = glm::normalize(lightDirection);
  // Map depth rises along the light: how far the sweep goes before it leaves the box.
  const glm::vec3 depthGradient(lightViewProjection[0][2], lightViewProjection[1][2], lightViewProjection[2][2]);
  const float rate = glm::dot(depthGradient, d);
  const float depth = (lightViewProjection * glm::vec4(caster.centre, 1.0f)).z;
  // Clip depth ends at 1: at depth 0.2 and a rate of 0.04 per unit the sweep is 0.8 / 0.04 = 20
  // long. The threshold avoids dividing by almost zero.
  const float reach = rate > 1e-6f ? std::max(0.0f, (1.0f - depth) / rate) : 0.0f;
  const glm::vec3 a = caster.centre;
  const glm::vec3 b = caster.centre + d * reach;
  for (const glm::vec4& p : receivers.planes)
    if (glm::dot(glm::vec3(p), a) + p.w < -caster.radius && glm::dot(glm::vec3(p), b) + p.w < -caster.radius)
      return false;
  return true;
}

// Only `items` are drawn; `whole` serves to fit the box, so dropping items from view does not
// change the matrix. The returned reference is to a member that the next call overwrites.
const ShadowMap& ShadowPass::Render(const std::vector<DrawItem>& items, const std::vector<DrawItem>& whole,
                                    const glm::vec3 (&cameraCorners)[8], const Frustum& receivers,
                                    const glm::vec3& lightDirection, int mapSize, ShaderLibrary& shaders) {
  if (!Ensure(mapSize)) {
    map_.texelSize = 0.0f;
    shown_ = map_;
    return shown_;
  }
  wholeCasters_.clear();
  for (const DrawItem& item : whole)
    if (item.castShadows) wholeCasters_.push_back(item);
  const glm::mat4 lightViewProjection =
      FitShadowBox(cameraCorners, lightDirection, wholeCasters_, mapSize, &map_.worldTexel);
  casters_.clear();
  for (const DrawItem& item : items)
    if (item.castShadows && ShadowCanReach(item, lightDirection, lightViewProjection, receivers))
      casters_.push_back(item);
  // Scales first, then moves, so clip -1..1 becomes the 0..1 used for texture coordinates and
  // compared depth.
  const glm::mat4 toMap =
      glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
  map_.matrix = toMap * lightViewProjection;
  map_.texelSize = 1.0f / static_cast<float>(mapSize);

  // isStill_ runs parallel to casters_, so casters_ must keep its order until the split below.
  ages_.Update(casters_, keys_, isStill_);
  // Has to be worked out before the last* values are overwritten. A still layer is only begun once
  // box, size and still casters repeat, since a moving box would make it stale at once.
  const bool held = lightViewProjection == lastMatrix_ && mapSize == lastSize_ && keys_ == lastKeys_;
  lastMatrix_ = lightViewProjection;
  lastSize_ = mapSize;
  std::swap(lastKeys_, keys_);  // lastKeys_ now holds this call's still casters
  const bool current =
      stillValid_ && stillSize_ == mapSize && stillMatrix_ == lightViewProjection && stillKeys_ == lastKeys_;

  glViewport(0, 0, mapSize, mapSize);
  // glClear obeys the depth mask, so writing must be on before the clears below.
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depth away from the light, more on sloped faces, so surfaces do not shadow
  // themselves.
  glPolygonOffset(1.5f, 3.0f);
  shown_ = map_;
  // The order matters: EnsureStill, which may allocate the second texture, runs only when the box
  // has held and there are still casters to put in it.
  if (!current && (!held || lastKeys_.empty() || !EnsureStill(mapSize))) {
    // Still moving: the whole map, as it stands.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glClear(GL_DEPTH_BUFFER_BIT);
    DrawCasters(casters_, lightViewProjection, shaders);
    dirty_ = {0, 0, mapSize, mapSize};
  } else {
    still_.clear();
    moving_.clear();
    for (std::size_t i = 0; i < casters_.size(); ++i) (isStill_[i] ? still_ : moving_).push_back(casters_[i]);
    if (!current) {
      glBindFramebuffer(GL_FRAMEBUFFER, stillFramebuffer_);
      glClear(GL_DEPTH_BUFFER_BIT);
      DrawCasters(still_, lightViewProjection, shaders);
      stillValid_ = true;
      stillMatrix_ = lightViewProjection;
      stillKeys_ = lastKeys_;
      // The layer is new while the map still holds older depth, so the next copy has to cover
      // everything.
      dirty_ = {0, 0, mapSize, mapSize};
    }
    BuildOpaqueRuns(moving_, Frustum::FromMatrix(lightViewProjection), runs_, instanceData_);
    if (runs_.empty()) {
      // The map itself is untouched here, so dirty_ stays as it is for the next time something
      // moves.
      shown_.texture = stillTexture_;  // nothing moves in the box: the layer is the map
    } else {
      // The still layer under the casters that move: copied back only where the map differs from it, that
      // is where moving casters were drawn last time and where they go now.
      const TexelRect now = Footprint(runs_, instanceData_, lightViewProjection, mapSize);
      // A caster that covered x 100..140 and now covers 120..160 needs 100..160 copied: that
      // erases its old depth and restores what lies beneath the new.
      const TexelRect copy = Union(dirty_, now);
      glBindFramebuffer(GL_READ_FRAMEBUFFER, stillFramebuffer_);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
      if (!copy.Empty())
        glBlitFramebuffer(copy.x0, copy.y0, copy.x1, copy.y1, copy.x0, copy.y0, copy.x1, copy.y1, GL_DEPTH_BUFFER_BIT,
                          GL_NEAREST);
      glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
      DrawCasters(moving_, lightViewProjection, shaders);
      // After the copy, the map differs from the layer only where the moving casters were just
      // drawn.
      dirty_ = now;
    }
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  return shown_;
}

void ShadowPass::Destroy() {
  if (framebuffer_) {
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteTextures(1, &map_.texture);
  }
  if (stillFramebuffer_) {
    glDeleteFramebuffers(1, &stillFramebuffer_);
    glDeleteTextures(1, &stillTexture_);
  }
  instances_.Destroy();
  framebuffer_ = 0;
  size_ = 0;
  complete_ = false;
  map_ = ShadowMap{};
  shown_ = ShadowMap{};
  stillFramebuffer_ = 0;
  stillTexture_ = 0;
  stillSize_ = 0;
  stillComplete_ = false;
  stillValid_ = false;
  stillKeys_.clear();
  dirty_ = {};
  ages_.Clear();
  // lastMatrix_ and stillMatrix_ can keep their old values: the zero size and the cleared
  // stillValid_ already stop both from counting as a match.
  lastSize_ = 0;
  lastKeys_.clear();
}

}  // namespace engine
