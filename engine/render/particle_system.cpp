#include "engine/render/particle_system.h"

#include "engine/core/clock.h"

namespace engine {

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

}  // namespace engine
