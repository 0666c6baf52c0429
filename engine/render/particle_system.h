// Particle system component: the part the game drives (play, stop, is it
// playing). Emission and drawing belong to the renderer.
#pragma once

#include "engine/scene/component.h"

namespace engine {

class ParticleSystem : public Cloneable<ParticleSystem, Component> {
 public:
  float duration = 1.0f;  // seconds one play lasts
  bool loop = false;

  void Play();
  void Stop();
  bool IsPlaying() const;
  int PlayCount() const { return playCount_; }

 private:
  double startedAt_ = -1.0;
  bool stopped_ = true;
  int playCount_ = 0;
};

}  // namespace engine
