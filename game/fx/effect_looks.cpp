#include "game/fx/effect_looks.h"

#include "engine/render/particle_system.h"
#include "game/art/art_names.h"

namespace game::fx {

void GroundGlow(engine::ParticleSystem& p) {
  p.loop = true;
  p.playOnAwake = true;
  p.duration = 1.0f;
  p.burstCount = 0;
  p.rateOverTime = 2.5f;
  p.startLifetime = 1.4f;
  p.startSpeed = 0.15f;
  p.startSize = 0.22f;
  p.shapeRadius = 0.35f;
  p.gravityModifier = -0.04f;  // drifts up
  p.startColor = {1.0f, 0.92f, 0.6f, 0.55f};
  p.endColor = {1.0f, 0.8f, 0.4f, 0.0f};
  p.maxParticles = 8;
}

void MagazineFullBurst(engine::ParticleSystem& p) {
  p.duration = 0.4f;
  p.burstCount = 14;
  p.startLifetime = 0.45f;
  p.startSpeed = 2.2f;
  p.startSize = 0.18f;
  p.shapeRadius = 0.2f;
  p.gravityModifier = 0.6f;
  p.startColor = {1.0f, 0.85f, 0.3f, 1.0f};
  p.endColor = {1.0f, 0.5f, 0.1f, 0.0f};
}

void GrowthBurst(engine::ParticleSystem& p) {
  p.duration = 0.6f;
  p.burstCount = 36;
  p.startLifetime = 0.7f;
  p.startSpeed = 3.5f;
  p.startSize = 0.28f;
  p.shapeRadius = 0.6f;
  p.gravityModifier = 0.2f;
  p.startColor = {0.55f, 0.9f, 1.0f, 1.0f};
  p.endColor = {1.0f, 1.0f, 1.0f, 0.0f};
}

void HitBurst(engine::ParticleSystem& p) {
  p.duration = 0.6f;
  p.burstCount = 16;
  p.startLifetime = 0.35f;
  p.startSpeed = 4.0f;
  p.startSize = 0.15f;
  p.shapeRadius = 0.1f;
  p.startColor = {1.0f, 0.95f, 0.7f, 1.0f};
  p.endColor = {1.0f, 0.3f, 0.1f, 0.0f};
}

void DeathBurst(engine::ParticleSystem& p) {
  p.burstCount = 24;
  p.startLifetime = 0.9f;
  p.startSpeed = 1.8f;
  p.startSize = 0.4f;
  p.shapeRadius = 0.5f;
  p.gravityModifier = 0.5f;
  p.material = art::kSmokeParticleMaterial;
  p.startColor = {0.25f, 0.22f, 0.2f, 0.8f};
  p.endColor = {0.1f, 0.1f, 0.1f, 0.0f};
}

}  // namespace game::fx
