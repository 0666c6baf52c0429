// How the game's particle effects look: emission settings for each kind of
// effect, set by the scene builders and templates on their particle systems.
// Looks only: when an effect plays is decided by the behaviours that own it.
#pragma once

#include <glm/vec4.hpp>

namespace engine {
class ParticleSystem;
}

namespace game::fx {

// A few soft motes rising around a pickup lying on the field, for as long as it lies there.
void GroundGlow(engine::ParticleSystem& particles);
// A magazine that is full: a quick gold burst.
void MagazineFullBurst(engine::ParticleSystem& particles);
// The hero grows or buys an upgrade: a ring of sparks around it.
void GrowthBurst(engine::ParticleSystem& particles);
// A bullet hits an enemy.
void HitBurst(engine::ParticleSystem& particles);
// An enemy dies: dark dust falling.
void DeathBurst(engine::ParticleSystem& particles);

}  // namespace game::fx
