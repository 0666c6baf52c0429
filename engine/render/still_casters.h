// Which shadow casters hold still: a caster that stood unchanged (same mesh,
// same place) for kShadowSettleFrames calls in a row counts as still, until it
// changes. Casters are told apart by what they draw, so objects made and
// destroyed in between need no bookkeeping. Only meshes of the shared library
// (revision above 0) can be still: a renderer's own deformed copy changes
// under the same key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/render/draw_list.h"

namespace engine {

inline constexpr int kShadowSettleFrames = 8;

// What a caster puts into a depth map: its mesh as uploaded and where it stands.
struct CasterKey {
  const gl::GpuMesh* mesh = nullptr;
  std::uint64_t revision = 0;
  std::size_t submesh = 0;
  glm::mat4 model{1.0f};
};
bool operator<(const CasterKey& a, const CasterKey& b);
bool operator==(const CasterKey& a, const CasterKey& b);

class StillCasters {
 public:
  // One call per frame. `still` receives the keys of the still casters, sorted; `isStill[i]` tells
  // for casters[i].
  void Update(const std::vector<DrawItem>& casters, std::vector<CasterKey>& still, std::vector<bool>& isStill);
  void Clear() { previous_.clear(); }

 private:
  struct Aged {
    CasterKey key;
    int age = 0;
    std::size_t index = 0;  // into this call's casters
  };
  std::vector<Aged> previous_, current_;
};

}  // namespace engine
