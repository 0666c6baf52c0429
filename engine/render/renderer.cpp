/*
 * Draws a scene once per enabled camera and counts the GL work it took. RenderScene builds the
 * draw list, mesh pieces and lighting once; RenderCamera then fills the view part of the shared
 * frame_ and runs the passes in order: shadows, clear, opaque, sky, transparent, trails and
 * particles, image effects. The passes reuse runs_, instanceData_ and effectGeometry_ as scratch
 * storage, so each one fills and draws them before the next begins. Init must succeed before
 * anything but a plain clear is drawn.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

#include "engine/core/clock.h"
#include "engine/render/camera.h"
#include "engine/render/gl/texture_cache.h"
#include "engine/render/image_effect.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_lists.h"
#include "engine/render/render_settings.h"
#include "engine/render/trail_points.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

constexpr float kNeutral[4] = {0.16f, 0.17f, 0.2f, 1.0f};

// Copied from the GL counters as RenderScene starts, before they are zeroed, so it also holds what
// was drawn after the previous RenderScene returned.
RenderStats lastFrame;

// The state passes start from and leave behind. The write masks and the scissor test matter for
// clears too: glClear skips channels or depth that are masked off and stays inside the scissor
// box.
void ResetState() {
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glBindVertexArray(0);
  glUseProgram(0);
}

// Effects come back in component order, which is the order RunImageEffects chains them in.
std::vector<ImageEffect*> EnabledEffects(const Camera& camera) {
  std::vector<ImageEffect*> effects;
  for (const auto& component : camera.gameObject().Components())
    if (auto* effect = dynamic_cast<ImageEffect*>(component.get()); effect && component->IsActiveAndEnabled())
      effects.push_back(effect);
  return effects;
}

// The camera's view cut off at `distance` (or its far plane, if nearer): where shadows are received.
glm::mat4 ShadowedViewProjection(const Camera& camera, float aspect, float distance) {
  // The outer max keeps the far plane beyond the near one, since equal planes would divide by
  // zero. Near 0.3, far 1000 and distance 60 give 60; near 5 with distance 2 gives 5.01.
  const float farPlane = std::max(camera.nearClipPlane + 0.01f, std::min(camera.farClipPlane, distance));
  return glm::perspective(glm::radians(camera.fieldOfView), aspect, camera.nearClipPlane, farPlane) *
         camera.ViewMatrix();
}

// The eight corners of a view-projection's volume, in world space.
void ViewCorners(const glm::mat4& viewProjection, glm::vec3 (&corners)[8]) {
  // Takes the corners of the clip cube back through the inverse; dividing by w undoes the
  // perspective. x changes fastest and z slowest, so corners 0 to 3 lie at z = -1 and 4 to 7 at z
  // = 1; corner 5 is (1, -1, 1).
  const glm::mat4 inverse = glm::inverse(viewProjection);
  int i = 0;
  for (float z : {-1.0f, 1.0f})
    for (float y : {-1.0f, 1.0f})
      for (float x : {-1.0f, 1.0f}) {
        const glm::vec4 p = inverse * glm::vec4(x, y, z, 1.0f);
        corners[i++] = glm::vec3(p) / p.w;
      }
}

// Falls back to a material that carries nothing but the shader name, made once per shader. Map
// nodes do not move when others are added, so the fallback's address stays valid for the particle
// entries that store it.
const Material& EffectMaterial(const std::string& name, const char* shader) {
  if (const Material* m = FindMaterial(name)) return *m;
  static std::map<std::string, Material, std::less<>> plain;
  auto it = plain.find(shader);
  if (it == plain.end()) {
    Material m;
    m.shader = shader;
    it = plain.emplace(shader, m).first;
  }
  return it->second;
}

// Nearest runs first, so that the depth test turns away the hidden fragments before they are shaded. Opaque
// draws cover each other by depth whatever the order, so the picture stays the same.
void NearestFirst(std::vector<DrawRun>& runs, const std::vector<InstanceData>& instances, const glm::vec3& eye,
                  std::vector<std::pair<float, DrawRun>>& order) {
  // A run is as near as its nearest instance. The item's offset from model origin to centre is
  // added to each instance's origin: centre (2, 1, 0) over origin (2, 0, 0) gives (0, 1, 0), so an
  // instance at (5, 0, 0) is measured from (5, 1, 0).
  order.clear();
  for (const DrawRun& run : runs) {
    const DrawItem& item = *run.item;
    const glm::vec3 offset = item.centre - glm::vec3(item.instance.model[3]);
    float nearest = std::numeric_limits<float>::max();
    for (std::size_t i = run.first; i < run.first + run.count; ++i)
      nearest = std::min(nearest, glm::distance(eye, glm::vec3(instances[i].model[3]) + offset));
    order.emplace_back(nearest, run);
  }
  // Stable, so runs at equal distance keep the order they were built in.
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < runs.size(); ++i) runs[i] = order[i].second;
}

}  // namespace

const RenderStats& LastFrameStats() { return lastFrame; }

Renderer::~Renderer() { Release(); }

bool Renderer::Init(std::string& error) {
  Release();
  if (!shaders_.Init(error)) return false;
  ready_ = true;
  return true;
}

// Does nothing unless Init succeeded, and clears ready_ at the end, so Init and the destructor can
// both call it.
void Renderer::Release() {
  if (!ready_) return;
  shaders_.Destroy();
  shadow_.Destroy();
  blendShapes_.Clear();
  pieces_.Clear();
  opaqueInstances_.Destroy();
  transparentInstances_.Destroy();
  effectMesh_.Destroy();
  for (RenderTarget& t : effectTargets_) t.Destroy();
  for (auto& [name, target] : namedTargets_) {
    // The name is set to 0 before its texture is deleted, so it does not go on naming a dead
    // texture.
    gl::SetNamedTexture(name, 0);
    target.Destroy();
  }
  namedTargets_.clear();
  ready_ = false;
}

void Renderer::ClearOnly(int width, int height) {
  glViewport(0, 0, width, height);
  glDepthMask(GL_TRUE);
  glClearColor(kNeutral[0], kNeutral[1], kNeutral[2], kNeutral[3]);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void Renderer::RenderScene(const Scene& scene, int width, int height) {
  lastFrame = gl::counters;
  gl::counters = {};
  GLint bound = 0;
  // Camera targets and effects bind other framebuffers, so the caller's is remembered here and
  // bound again at the end.
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  const auto outer = static_cast<GLuint>(bound);
  const std::vector<Camera*> cameras = Camera::AllEnabled(scene);
  // A zero height must not reach RenderCamera, which divides by it for the aspect ratio. Negative
  // sizes are raised to 0 because glViewport rejects them.
  if (!ready_ || cameras.empty() || width <= 0 || height <= 0) {
    ResetState();
    ClearOnly(std::max(width, 0), std::max(height, 0));
    stats_ = gl::counters;
    return;
  }
  // None of this depends on the camera, so all cameras share it. RenderCamera still picks the
  // detail of opaquePieces_ anew for each view.
  BuildDrawList(scene, shaders_, blendShapes_, drawList_);
  pieces_.Cut(scene, drawList_.opaque, opaquePieces_);
  FillLighting(scene, CurrentRenderSettings(), frame_);
  frame_.time = static_cast<float>(Time().time);
  for (const Camera* camera : cameras) RenderCamera(scene, *camera, outer, width, height);
  blendShapes_.EndFrame();
  glBindFramebuffer(GL_FRAMEBUFFER, outer);
  glViewport(0, 0, width, height);
  ResetState();
  // Hand the scene to the driver now: it draws while the interface is built on this thread.
  glFlush();
  stats_ = gl::counters;
}

// Separates where the picture ends up (destination) from where the scene is drawn (drawTarget).
// They differ only when the camera has effects and the first effect target could be made;
// otherwise the scene goes straight to destination and no effects run.
void Renderer::RenderCamera(const Scene& scene, const Camera& camera, GLuint outer, int width, int height) {
  GLuint destination = outer;
  if (!camera.targetTexture.empty()) {
    RenderTarget& target = namedTargets_[camera.targetTexture];
    if (target.Ensure(width, height)) {
      destination = target.framebuffer;
      gl::SetNamedTexture(camera.targetTexture, target.colour);
    }
  }
  const std::vector<ImageEffect*> effects = EnabledEffects(camera);
  GLuint drawTarget = destination;
  if (!effects.empty() && effectTargets_[0].Ensure(width, height)) drawTarget = effectTargets_[0].framebuffer;

  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  const glm::mat4 view = camera.ViewMatrix();
  const glm::mat4 projection = camera.ProjectionMatrix(aspect);
  frame_.view = view;
  frame_.viewProjection = projection * view;
  // The detail choice below is also given projection[1][1] times half the height: for a
  // perspective view, the pixels one unit covers at a distance of one unit. A 60 degree vertical
  // field over 1080 rows gives about 1.732 x 540 = 935.
  frame_.cameraPosition = camera.transform().Position();
  // Small things far away draw their coarser versions, in the shadows too.
  ChooseDetail(opaquePieces_, frame_.cameraPosition, projection[1][1] * 0.5f * static_cast<float>(height));

  // The main light's shadows, fitted to this camera's view.
  frame_.shadow = glm::vec4(0.0f);
  // The list keeps the order of enabling, so its front is the main light, the only one whose
  // shadows are drawn.
  const std::vector<Light*>& lights = Light::Enabled(scene);
  const Light* sun = lights.empty() ? nullptr : lights.front();
  // Shadows reach shadowDistance from the camera: one that starts drawing beyond it (the background camera of a
  // lens split) has none to draw.
  if (sun && sun->shadows != LightShadows::None && sun->shadowStrength > 0.0f && !drawList_.opaque.empty() &&
      camera.nearClipPlane < options.shadowDistance) {
    const glm::mat4 shadowed = ShadowedViewProjection(camera, aspect, options.shadowDistance);
    glm::vec3 corners[8];
    ViewCorners(shadowed, corners);
    const ShadowMap& map =
        shadow_.Render(opaquePieces_, drawList_.opaque, corners, Frustum::FromMatrix(shadowed),
                       frame_.lightDirection[0], std::clamp(options.shadowMapSize, 64, 8192), shaders_);
    // Without a map, frame_.shadow stays all zero, which is strength 0. Otherwise it packs
    // strength, soft flag, texel size and normal bias. The bias grows with the world size of a
    // texel, as coarser maps need more: a bias of 0.05 with texels of 0.04 gives 0.05 + 2.5 x 0.04
    // = 0.15.
    if (map.texelSize > 0.0f) {
      frame_.shadowTexture = map.texture;
      frame_.shadowMatrix = map.matrix;
      frame_.shadow = {std::clamp(sun->shadowStrength, 0.0f, 1.0f), sun->shadows == LightShadows::Soft ? 1.0f : 0.0f,
                       map.texelSize, sun->shadowNormalBias + 2.5f * map.worldTexel};
    }
  }

  // Bound only now, because the Ensure calls above may leave their own framebuffers bound.
  glBindFramebuffer(GL_FRAMEBUFFER, drawTarget);
  glViewport(0, 0, width, height);
  if (camera.clearFlags == ClearFlags::DepthOnly && drawTarget != destination) {
    // The effects must see what earlier cameras drew, as the screen would.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, destination);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // GL_FRAMEBUFFER sets the draw and read bindings together, so this also takes the read side
    // off destination.
    glBindFramebuffer(GL_FRAMEBUFFER, drawTarget);
  }
  ResetState();
  glClearStencil(0);
  const RenderSettings& settings = CurrentRenderSettings();
  // Filled only for the Skybox flag, and doubles as the sign to draw the sky once the opaque
  // meshes are down.
  std::optional<Material> sky;
  switch (camera.clearFlags) {
    case ClearFlags::Skybox: {
      sky = sky_.SkyMaterial(settings);
      const glm::vec4 horizon = sky->GetVector("_HorizonColor", settings.ambientEquatorColor);
      glClearColor(horizon.r, horizon.g, horizon.b, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
      break;
    }
    case ClearFlags::SolidColor: {
      const glm::vec4& c = camera.backgroundColor;
      glClearColor(c.r, c.g, c.b, c.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
      break;
    }
    case ClearFlags::DepthOnly:
      // Colour is kept, so this camera draws over what earlier ones left while its depth starts
      // anew.
      glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
      break;
  }

  // frame_ has changed since the last camera, so every program needs its frame uniforms again.
  prepared_.clear();
  const Frustum frustum = Frustum::FromMatrix(frame_.viewProjection);
  DrawOpaque(frustum);
  // The sky after what hides it, before what is seen through.
  if (sky) sky_.Draw(shaders_, *sky, projection, view);
  DrawTransparent(frustum, frame_.cameraPosition);
  DrawEffects(scene, camera, frustum);
  ResetState();
  if (drawTarget != destination) RunImageEffects(camera, effects, destination, width, height);
}

// Uniform values stay with their program object, so frame uniforms are sent once per program and
// camera; later calls only make the program current.
const gl::ShaderProgram& Renderer::Prepare(const gl::ShaderProgram& program) {
  program.Use();
  if (std::find(prepared_.begin(), prepared_.end(), &program) == prepared_.end()) {
    ApplyFrameUniforms(program, frame_);
    prepared_.push_back(&program);
  }
  return program;
}

void Renderer::DrawRuns(const std::vector<DrawRun>& runs, InstanceBuffer& instances) {
  // All instances go up in one upload; each run then reads its own slice, starting at run.first.
  instances.Upload(instanceData_);
  const gl::ShaderProgram* program = nullptr;
  const Material* material = nullptr;
  for (const DrawRun& run : runs) {
    const DrawItem& item = *run.item;
    if (item.program != program) {
      program = &Prepare(*item.program);
      // Material uniforms belong to the program, so a new program needs them applied even when the
      // material is unchanged.
      material = nullptr;
    }
    if (item.material != material) {
      material = item.material;
      ShaderLibrary::ApplyMaterial(*program, *material);
    }
    // Our eye space mirrors the world: front faces wind clockwise there, unless the model mirrors it back.
    glFrontFace(item.mirrored ? GL_CCW : GL_CW);
    const gl::GpuMesh::Range& range = item.mesh->submeshes[item.submesh];
    // The vertex array comes first because instance attribute pointers are recorded in the bound
    // one. GL ES 3.0 has no base-instance draw, so the pointers move to each run's first instance
    // instead.
    glBindVertexArray(item.mesh->vertexArray);
    instances.BindFrom(run.first);
    // The offset is in bytes and indices are 32-bit: a range starting at index 300 begins at byte
    // 1200.
    glDrawElementsInstanced(GL_TRIANGLES, range.count, GL_UNSIGNED_INT,
                            reinterpret_cast<const void*>(static_cast<std::size_t>(range.first) * 4),
                            static_cast<GLsizei>(run.count));
  }
  glBindVertexArray(0);
}

void Renderer::DrawOpaque(const Frustum& frustum) {
  BuildOpaqueRuns(opaquePieces_, frustum, runs_, instanceData_);
  if (runs_.empty()) return;
  NearestFirst(runs_, instanceData_, frame_.cameraPosition, nearestFirst_);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  DrawRuns(runs_, opaqueInstances_);
}

// Keeps the order BuildTransparentRuns gives, as blending depends on it; sorting nearest first, as
// for opaque runs, would spoil the picture.
void Renderer::DrawTransparent(const Frustum& frustum, const glm::vec3& eye) {
  BuildTransparentRuns(drawList_.transparent, frustum, eye, runs_, instanceData_);
  if (runs_.empty()) return;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Tested against opaque depth but not written, so one see-through surface does not hide another.
  // Writing is switched back on after the draw.
  glDepthMask(GL_FALSE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glEnable(GL_BLEND);
  // Alpha uses ONE for the source so that coverage adds up: 0.5 over 0.5 gives 0.5 + 0.5 x 0.5 =
  // 0.75, where SRC_ALPHA would give 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  DrawRuns(runs_, transparentInstances_);
  glDepthMask(GL_TRUE);
}

void Renderer::DrawEffects(const Scene& scene, const Camera& camera, const Frustum& frustum) {
  const RenderLists* lists = FindRenderLists(scene);
  if (!lists) return;
  const glm::vec3 eye = frame_.cameraPosition;
  const glm::vec3 right = camera.transform().Right();
  const glm::vec3 up = camera.transform().Up();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);

  // Trails, then particles, each farthest first.
  struct Far {
    float distance;
    const Component* what;
  };
  // Holds only trails that have points, which is why the loop below can dereference TrailPointsOf
  // without a check.
  std::vector<Far> order;
  for (const TrailRenderer* trail : lists->trails.Items())
    if (TrailPointsOf(scene, *trail)) order.push_back({glm::distance(trail->transform().Position(), eye), trail});
  std::stable_sort(order.begin(), order.end(), [](const Far& a, const Far& b) { return a.distance > b.distance; });
  for (const Far& far : order) {
    const auto& trail = static_cast<const TrailRenderer&>(*far.what);
    effectGeometry_.Clear();
    AppendTrailRibbon(*TrailPointsOf(scene, trail), trail.transform().Position(), trail.width, trail.time, eye,
                      effectGeometry_);
    if (effectGeometry_.indices.empty()) continue;
    const Material& material = EffectMaterial(trail.material, "Trail");
    // The program is the built-in one whatever shader the material names; the material supplies
    // only its values.
    const gl::ShaderProgram& program = Prepare(shaders_.Builtin("Trail"));
    ShaderLibrary::ApplyMaterial(program, material);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    effectMesh_.Draw(effectGeometry_);
  }

  // Particles: the systems in view, as few draws as their materials allow (particle_batches.h).
  particles_.clear();
  for (const ParticleSystem* system : lists->particleSystems.Items()) {
    if (system->Particles().empty() || !frustum.Intersects(system->BoundsCentre(), system->BoundsRadius())) continue;
    const Material& material = EffectMaterial(system->material, "Particle");
    // The last field is the entry's position before sorting or batching: 0 for the first system
    // kept, 1 for the next.
    particles_.push_back({system, &material, material.GetFloat("_Blend", 0.0f) > 0.5f,
                          glm::distance(system->transform().Position(), eye), particles_.size()});
  }
  BuildParticleBatches(particles_, particleBatches_);
  for (const ParticleBatch& batch : particleBatches_) {
    // A batch's systems are joined into one geometry and one draw. Its first and count index
    // particles_, which must stay unchanged until the loop ends.
    effectGeometry_.Clear();
    for (std::size_t i = batch.first; i < batch.first + batch.count; ++i)
      AppendParticleQuads(*particles_[i].system, right, up, effectGeometry_);
    const gl::ShaderProgram& program = Prepare(shaders_.Builtin("Particle"));
    ShaderLibrary::ApplyMaterial(program, *batch.material);
    // Blended particles cover what is behind them; the others add their light to it and leave the
    // target's alpha as it was.
    if (batch.blended)
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    else
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    effectMesh_.Draw(effectGeometry_);
  }
  glDepthMask(GL_TRUE);
}

void Renderer::RunImageEffects(const Camera& camera, const std::vector<ImageEffect*>& effects, GLuint destination,
                               int width, int height) {
  // The two targets swap roles after each effect, since a texture cannot be read while it is drawn
  // into. Three effects go 0 to 1, 1 to 0, then 0 to destination; a single effect never needs the
  // second target.
  int source = 0;
  for (std::size_t i = 0; i < effects.size(); ++i) {
    const bool last = i + 1 == effects.size();
    const int next = 1 - source;
    // Without a target to write, this effect is skipped and the next one reads the same source.
    if (!last && !effectTargets_[next].Ensure(width, height)) continue;
    const GLuint target = last ? destination : effectTargets_[next].framebuffer;
    ImagePass pass(shaders_, {effectTargets_[source].colour, width, height}, target);
    effects[i]->OnRenderImage(camera, pass);
    // An effect that drew nothing still has to pass the picture on, or the next one, or the
    // screen, would get stale contents.
    if (!pass.Written()) pass.Blit();
    ResetState();
    if (!last) source = next;
  }
}

}  // namespace engine
