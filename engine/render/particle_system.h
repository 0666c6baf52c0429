// Particle system component: the part the game drives (play, stop, is it
// playing) and the emission settings the renderer draws from.
//
// Visual only: particles never touch physics or the game's random generator.
// Each system has its own small generator, seeded from its object's name and
// its play count, so a replay shows the same sparks. A play emits
// `burstCount` particles at once (again at every cycle while looping) and
// `rateOverTime` per second while it lasts; Stop() ends emission and lets the
// living particles fade out. Particles live in world space: moving the
// emitter does not drag the ones already emitted. Distances are metres,
// times seconds. UpdateVisualEffects (visual_effects.h) advances them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/scene/component.h"

namespace engine {

struct Particle {
  glm::vec3 position{0.0f};
  glm::vec3 velocity{0.0f};
  float age = 0.0f;
  float lifetime = 1.0f;
  float size = 0.25f;
};

class ParticleSystem : public Cloneable<ParticleSystem, Component> {
 public:
  float duration = 1.0f;  // seconds one play lasts
  bool loop = false;
  bool playOnAwake = false;  // plays whenever the component becomes enabled

  float startLifetime = 0.8f;
  float startSpeed = 2.5f;  // m/s, away from the emitter's centre
  float startSize = 0.25f;  // billboard edge, metres
  glm::vec4 startColor{1.0f};
  glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};  // colour at the end of a particle's life
  int burstCount = 12;
  float rateOverTime = 0.0f;     // particles per second while playing
  float gravityModifier = 0.0f;  // 1: falls at 9.81 m/s^2
  float shapeRadius = 0.1f;      // particles start inside this sphere
  int maxParticles = 256;
  std::string material = "Particle";

  void Play();
  void Stop();
  bool IsPlaying() const;
  int PlayCount() const { return playCount_; }

  // Advances the living particles and emits new ones. Called by UpdateVisualEffects.
  void Simulate(float deltaTime);
  const std::vector<Particle>& Particles() const { return particles_; }
  // A sphere around every living particle's billboard as of the last Simulate, for culling. Taken from the
  // particles themselves: they stay where they were emitted when the emitter moves on.
  const glm::vec3& BoundsCentre() const { return boundsCentre_; }
  float BoundsRadius() const { return boundsRadius_; }
  // Removes every living particle.
  void Clear() { particles_.clear(); }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Advance(float deltaTime);
  void UpdateBounds();
  void Emit(int count);
  float NextUnit();  // uniform in [0, 1)

  double startedAt_ = -1.0;
  bool stopped_ = true;
  int playCount_ = 0;

  std::vector<Particle> particles_;
  int simulatedPlay_ = 0;  // the play the simulation has started
  float playTime_ = 0.0f;  // seconds into the current cycle
  float emitDebt_ = 0.0f;  // fractional particles owed by rateOverTime
  std::uint32_t random_ = 1;
  glm::vec3 boundsCentre_{0.0f};
  float boundsRadius_ = 0.0f;
};

}  // namespace engine
