// The one random generator of a run.
//
// Seeded once per run (headless runs take --seed), so a run with the same seed
// and input replays exactly. The distributions are our own, not the standard
// library's, so the sequence is the same with every compiler.
#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

namespace engine::random {

void Seed(std::uint64_t seed);
std::uint64_t NextBits();
// A float in [0, 1).
float Value();
// A float in [min, max]; min and max may come in either order.
float Range(float min, float max);
// An int in [min, max); answers min when max <= min.
int Range(int min, int max);
// A point inside the unit sphere, uniformly distributed.
glm::vec3 InsideUnitSphere();

}  // namespace engine::random
