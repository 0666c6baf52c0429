/*
 * Keeps each effect's look as a constant table that states only what differs from the defaults in
 * Look. The public functions each hand one table to Apply, which copies it onto the caller's
 * particle system. Nothing here starts an effect or keeps a reference to the system, so a look can
 * be set again at any time.
 */
#include "game/fx/effect_looks.h"

#include <string>

#include "engine/render/particle_system.h"
#include "game/art/art_names.h"

namespace game::fx {
namespace {

// An effect's emission settings; the defaults are the particle system's own.
struct Look {
  // Keep the members in this order: the designated initialisers below must name them as declared,
  // or they do not compile.
  float duration = 1.0f;
  bool loop = false;
  int burstCount = 12;
  // At 0 the particles come from the burst alone; a steady effect sets this and turns the burst
  // off.
  float rateOverTime = 0.0f;
  float startLifetime = 0.8f;
  float startSpeed = 2.5f;
  float startSize = 0.25f;
  float shapeRadius = 0.1f;
  float gravityModifier = 0.0f;  // below 0 drifts up
  glm::vec4 startColor{1.0f};
  // The same white as the start with alpha 0, so a look that sets neither colour simply fades out.
  glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
  // Well above the largest burst below, 36, so the cap does not cut a single burst short.
  int maxParticles = 256;
  const char* material = art::kParticleMaterial;
};

// Writes every member of Look, so applying a second look leaves nothing of the first behind. A
// member added to Look has no effect until it is copied here too.
void Apply(engine::ParticleSystem& p, const Look& look) {
  p.duration = look.duration;
  p.loop = look.loop;
  p.playOnAwake = look.loop;  // a looping look runs for as long as its object is there
  p.burstCount = look.burstCount;
  p.rateOverTime = look.rateOverTime;
  p.startLifetime = look.startLifetime;
  p.startSpeed = look.startSpeed;
  p.startSize = look.startSize;
  p.shapeRadius = look.shapeRadius;
  p.gravityModifier = look.gravityModifier;
  p.startColor = look.startColor;
  p.endColor = look.endColor;
  p.maxParticles = look.maxParticles;
  p.material = look.material;
}

// The only looping look, and so the only one that plays on awake. At 2.5 particles a second living
// 1.4 seconds, about 3 or 4 are alive at once, comfortably under the cap of 8.
constexpr Look kGroundGlow{.loop = true,
                           .burstCount = 0,
                           .rateOverTime = 2.5f,
                           .startLifetime = 1.4f,
                           .startSpeed = 0.15f,
                           .startSize = 0.22f,
                           .shapeRadius = 0.35f,
                           .gravityModifier = -0.04f,
                           .startColor = {1.0f, 0.92f, 0.6f, 0.55f},
                           .endColor = {1.0f, 0.8f, 0.4f, 0.0f},
                           .maxParticles = 8};
// Without loop it stays silent until its owner plays it. Gravity of 0.6 pulls the sparks down
// during their 0.45 seconds.
constexpr Look kMagazineFull{.duration = 0.4f,
                             .burstCount = 14,
                             .startLifetime = 0.45f,
                             .startSpeed = 2.2f,
                             .startSize = 0.18f,
                             .shapeRadius = 0.2f,
                             .gravityModifier = 0.6f,
                             .startColor = {1.0f, 0.85f, 0.3f, 1.0f},
                             .endColor = {1.0f, 0.5f, 0.1f, 0.0f}};
// Sets no endColor, so the light blue sparks drift towards white while they fade.
constexpr Look kGrowth{.duration = 0.6f,
                       .burstCount = 36,
                       .startLifetime = 0.7f,
                       .startSpeed = 3.5f,
                       .startSize = 0.28f,
                       .shapeRadius = 0.6f,
                       .gravityModifier = 0.2f,
                       .startColor = {0.55f, 0.9f, 1.0f, 1.0f}};
// Fast but short-lived: 4.0 for 0.35 seconds carries a spark about 1.4 units. It keeps the small
// default radius of 0.1, so the sparks start close to one point, and has no gravity.
constexpr Look kHit{.duration = 0.6f,
                    .burstCount = 16,
                    .startLifetime = 0.35f,
                    .startSpeed = 4.0f,
                    .startSize = 0.15f,
                    .startColor = {1.0f, 0.95f, 0.7f, 1.0f},
                    .endColor = {1.0f, 0.3f, 0.1f, 0.0f}};
// Dust darkens what is behind it, so it is blended rather than added.
constexpr Look kDeath{.burstCount = 24,
                      .startLifetime = 0.9f,
                      .startSpeed = 1.8f,
                      .startSize = 0.4f,
                      .shapeRadius = 0.5f,
                      .gravityModifier = 0.5f,
                      .startColor = {0.25f, 0.22f, 0.2f, 0.8f},
                      .endColor = {0.1f, 0.1f, 0.1f, 0.0f},
                      .material = art::kSmokeParticleMaterial};

}  // namespace

void GroundGlow(engine::ParticleSystem& particles) { Apply(particles, kGroundGlow); }
void MagazineFullBurst(engine::ParticleSystem& particles) { Apply(particles, kMagazineFull); }
void GrowthBurst(engine::ParticleSystem& particles) { Apply(particles, kGrowth); }
void HitBurst(engine::ParticleSystem& particles) { Apply(particles, kHit); }
// The only look with the smoke material; its duration stays at the default of 1 second, just
// longer than the 0.9 seconds a particle lives.
void DeathBurst(engine::ParticleSystem& particles) { Apply(particles, kDeath); }

}  // namespace game::fx
