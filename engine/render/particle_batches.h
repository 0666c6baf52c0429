// Which particle systems one camera draws, and in how many draws: systems
// sharing a material go into one batch, one draw call.
//
// Systems draw farthest first (by emitter position). Additive systems may
// trade places with each other, since adding light does not depend on order,
// so between two blended systems every additive one of a material joins one
// batch; blended systems keep their order and join a batch only when their
// neighbour in that order has the same material. The picture is the one the
// systems drawn one by one in that order would give.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/render/material.h"

namespace engine {

class ParticleSystem;

struct ParticleEntry {
  const ParticleSystem* system = nullptr;
  const Material* material = nullptr;
  bool blended = false;   // alpha blended; otherwise added
  float distance = 0.0f;  // from the eye to the emitter
  std::size_t order = 0;  // keeps equal distances in the order they were listed
};

struct ParticleBatch {
  const Material* material = nullptr;
  bool blended = false;
  std::size_t first = 0;  // into the entries
  std::size_t count = 0;
};

// Puts `entries` (the visible systems) in drawing order with each batch's systems next to each other, and
// lists the batches in the order they draw. Allocates only when the lists outgrow what they held before.
void BuildParticleBatches(std::vector<ParticleEntry>& entries, std::vector<ParticleBatch>& batches);

}  // namespace engine
