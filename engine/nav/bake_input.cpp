#include "engine/nav/bake_input.h"

#include <array>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat3x3.hpp>

namespace engine::nav {

ObstacleBox AlignedBox(const glm::vec3& centre, const glm::vec3& size) {
  return {glm::scale(glm::translate(glm::mat4(1.0f), centre), size)};
}

void AddBoxTriangles(BakeInput& input, const glm::mat4& unitToWorld) {
  const int base = static_cast<int>(input.vertices.size());
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 corner((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
    input.vertices.emplace_back(unitToWorld * glm::vec4(corner, 1.0f));
  }
  // Corner index bits: 1 = +x, 2 = +y, 4 = +z. Each face is wound so that its normal points out.
  static constexpr std::array<int, 36> kFaces = {
      2, 6, 7, 2, 7, 3,  // +y (top)
      0, 1, 5, 0, 5, 4,  // -y
      1, 3, 7, 1, 7, 5,  // +x
      0, 4, 6, 0, 6, 2,  // -x
      4, 5, 7, 4, 7, 6,  // +z
      0, 2, 3, 0, 3, 1,  // -z
  };
  // A mirroring map turns the faces inside out; wind them the other way round.
  const bool mirrored = glm::determinant(glm::mat3(unitToWorld)) < 0.0f;
  for (std::size_t i = 0; i < kFaces.size(); i += 3) {
    input.triangles.push_back(base + kFaces[i]);
    input.triangles.push_back(base + kFaces[mirrored ? i + 2 : i + 1]);
    input.triangles.push_back(base + kFaces[mirrored ? i + 1 : i + 2]);
  }
}

}  // namespace engine::nav
