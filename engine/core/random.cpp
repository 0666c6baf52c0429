/*
 * Produces the run's random numbers from one process-wide state. NextBits advances that state and
 * the other functions draw from it, so the number and order of calls decide each later result. The
 * state has no lock, so callers must stay on one thread.
 */
#include "engine/core/random.h"

#include <glm/geometric.hpp>

namespace engine::random {
namespace {

// xoshiro256** seeded through splitmix64.
struct Generator {
  std::uint64_t s[4];
};

Generator g_gen;
bool g_seeded = false;

std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

void Seed(std::uint64_t seed) {
  for (auto& word : g_gen.s) word = SplitMix(seed);
  g_seeded = true;
}

std::uint64_t NextBits() {
  // An all-zero state would yield zeros forever, so an unseeded run starts from seed 0.
  if (!g_seeded) Seed(0);
  auto& s = g_gen.s;
  const std::uint64_t result = Rotl(s[1] * 5, 7) * 9;
  const std::uint64_t t = s[1] << 17;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 45);
  return result;
}

float Value() { return static_cast<float>(NextBits() >> 40) * (1.0f / 16777216.0f); }

float Range(float min, float max) { return min + (max - min) * Value(); }

int Range(int min, int max) {
  if (max <= min) return min;
  // Widened first because max - min can overflow an int: -2147483648 to 2147483647 spans
  // 4294967295.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  return static_cast<int>(min + static_cast<std::int64_t>(NextBits() % span));
}

glm::vec3 InsideUnitSphere() {
  // Rejection sampling: uniform in volume, about two tries on average.
  for (;;) {
    glm::vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

}  // namespace engine::random
