/*
 * Runs a particle system in two halves that meet at playCount_. Play and Stop only set flags, the
 * count and the start time; the next Simulate notices a changed count, reseeds the generator and
 * starts emitting. Each Simulate ages and moves the living particles, drops the expired, emits
 * what is due and then measures the bounds, so the bounds include the newcomers. IsPlaying answers
 * from the game clock, not from the simulated time.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/core/clock.h"
#include "engine/render/render_lists.h"
#include "engine/scene/game_object.h"

namespace engine {
namespace {

constexpr float kGravity = 9.81f;

std::uint32_t Seed(const std::string& name, int play) {
  std::uint32_t h = 2166136261u;  // FNV-1a
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  // The play count varies the sequence from play to play. Zero is replaced below because xorshift
  // would stay at zero for ever.
  h ^= static_cast<std::uint32_t>(play) * 0x9E3779B9u;
  return h ? h : 1u;
}

}  // namespace

void ParticleSystem::Play() {
  startedAt_ = Time().time;
  stopped_ = false;
  ++playCount_;
}

void ParticleSystem::Stop() { stopped_ = true; }

bool ParticleSystem::IsPlaying() const {
  if (stopped_ || startedAt_ < 0.0) return false;
  return loop || Time().time < startedAt_ + duration;
}

void ParticleSystem::OnEnable() {
  SceneRenderLists(gameObject().scene()).particleSystems.Add(this);
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  SceneRenderLists(gameObject().scene()).particleSystems.Remove(this);
  particles_.clear();
}

float ParticleSystem::NextUnit() {
  // xorshift32: tiny, and ours alone.
  random_ ^= random_ << 13;
  random_ ^= random_ >> 17;
  random_ ^= random_ << 5;
  // The top 24 bits fit a float exactly, so the result stays below 1.
  return static_cast<float>(random_ >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::Emit(int count) {
  const glm::vec3 centre = transform().Position();
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
    // A uniform direction, then a point inside the sphere along it.
    const float z = NextUnit() * 2.0f - 1.0f;
    const float angle = NextUnit() * 6.2831853f;
    const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
    const glm::vec3 direction{ring * std::cos(angle), z, ring * std::sin(angle)};
    // The cube root spreads points evenly over the volume: a draw of 0.125 lands at half the
    // radius, which encloses an eighth of the sphere.
    const float depth = std::cbrt(NextUnit()) * shapeRadius;
    Particle p;
    p.position = centre + direction * depth;
    p.velocity = direction * startSpeed;
    p.lifetime = std::max(startLifetime, 1e-3f);
    p.size = startSize;
    particles_.push_back(p);
  }
}

void ParticleSystem::Simulate(float deltaTime) {
  Advance(deltaTime);
  UpdateBounds();
}

void ParticleSystem::UpdateBounds() {
  boundsRadius_ = 0.0f;
  if (particles_.empty()) return;
  glm::vec3 low = particles_.front().position, high = low;
  float size = 0.0f;
  for (const Particle& p : particles_) {
    low = glm::min(low, p.position);
    high = glm::max(high, p.position);
    size = std::max(size, p.size);
  }
  boundsCentre_ = (low + high) * 0.5f;
  // A billboard's corner lies half its diagonal from the particle, whichever way the camera looks.
  boundsRadius_ = glm::length(high - low) * 0.5f + size * 0.7072f;
}

void ParticleSystem::Advance(float deltaTime) {
  deltaTime = std::max(deltaTime, 0.0f);
  for (Particle& p : particles_) {
    p.age += deltaTime;
    p.velocity.y -= kGravity * gravityModifier * deltaTime;
    p.position += p.velocity * deltaTime;
  }
  particles_.erase(
      std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
      particles_.end());

  // A new play spends its first step on the burst alone; its time starts counting with the next
  // step.
  if (simulatedPlay_ != playCount_) {
    simulatedPlay_ = playCount_;
    random_ = Seed(gameObject().name, playCount_);
    playTime_ = 0.0f;
    emitDebt_ = 0.0f;
    if (!stopped_) Emit(burstCount);
    return;
  }
  if (stopped_ || (!loop && playTime_ >= duration)) return;
  playTime_ += deltaTime;
  if (loop && duration > 0.0f && playTime_ >= duration) {
    playTime_ = std::fmod(playTime_, duration);
    Emit(burstCount);
  }
  if (!loop && playTime_ > duration) return;
  // At 10 per second, a 0.25 s step owes 2.5: two are emitted and 0.5 carries over, so slow rates
  // still add up over short steps.
  emitDebt_ += rateOverTime * deltaTime;
  const int due = static_cast<int>(emitDebt_);
  emitDebt_ -= static_cast<float>(due);
  Emit(due);
}

}  // namespace engine
