// Small helpers the model files share: colours by hand, placing primitives
// into a model, and a private dice for scattering scenery (the game's own
// random generator must not move when the art is made).
#pragma once

#include <cstdint>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/mesh_data.h"
#include "engine/render/primitives.h"

namespace game::art {

namespace prim = engine::primitives;
using engine::MeshData;

constexpr glm::vec4 Rgb(float r, float g, float b) { return {r, g, b, 1.0f}; }
inline constexpr glm::vec4 kWhite{1.0f};

// The colour with its rgb scaled (darker below 1), alpha kept.
inline glm::vec4 Shade(glm::vec4 c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
inline glm::vec4 Mix(glm::vec4 a, glm::vec4 b, float t) { return a + (b - a) * t; }

// Adds `part` at `position`, turned by Euler degrees and scaled.
inline void Put(MeshData& model, const MeshData& part, glm::vec3 position, glm::vec4 color, int submesh = 0,
                glm::vec3 eulerDegrees = glm::vec3(0.0f), glm::vec3 scale = glm::vec3(1.0f)) {
  prim::Append(model, part, prim::Place(position, eulerDegrees, scale), color, submesh);
}

// Deterministic numbers for scattering; the same seed always gives the same scenery.
class Dice {
 public:
  explicit Dice(std::uint32_t seed) : state_(seed * 2654435761u + 1u) {}
  // Uniform in [0, 1).
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ >> 8) / 16777216.0f;
  }
  float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }

 private:
  std::uint32_t state_;
};

}  // namespace game::art
