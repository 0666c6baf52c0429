/*
 * Finds unchanged casters by sorting this call's keys and merging them with the previous call's
 * sorted list, carrying the age of each match forward. The two lists swap at the end, so a key
 * missing from one call starts again from zero.
 */
#include "engine/render/still_casters.h"

#include <algorithm>
#include <cstring>
#include <tuple>

namespace engine {
namespace {

// Bitwise: a matrix that differs in any bit may draw differently.
int CompareModels(const glm::mat4& a, const glm::mat4& b) { return std::memcmp(&a, &b, sizeof(glm::mat4)); }

}  // namespace

bool operator<(const CasterKey& a, const CasterKey& b) {
  if (std::tie(a.mesh, a.revision, a.submesh) != std::tie(b.mesh, b.revision, b.submesh))
    return std::tie(a.mesh, a.revision, a.submesh) < std::tie(b.mesh, b.revision, b.submesh);
  return CompareModels(a.model, b.model) < 0;
}

bool operator==(const CasterKey& a, const CasterKey& b) {
  return a.mesh == b.mesh && a.revision == b.revision && a.submesh == b.submesh && CompareModels(a.model, b.model) == 0;
}

void StillCasters::Update(const std::vector<DrawItem>& casters, std::vector<CasterKey>& still,
                          std::vector<bool>& isStill) {
  current_.clear();
  for (std::size_t i = 0; i < casters.size(); ++i) {
    const DrawItem& item = casters[i];
    // A null mesh gets revision 0 and so never ages. The index survives the sort and leads back to
    // casters[i].
    current_.push_back({{item.mesh, item.mesh ? item.mesh->revision : 0, item.submesh, item.instance.model}, 0, i});
  }
  std::sort(current_.begin(), current_.end(), [](const Aged& a, const Aged& b) { return a.key < b.key; });
  // Both lists are sorted: walk them together, each previous entry ageing at most one current one.
  auto previous = previous_.begin();
  for (Aged& aged : current_) {
    while (previous != previous_.end() && previous->key < aged.key) ++previous;
    if (previous != previous_.end() && previous->key == aged.key && aged.key.revision > 0) {
      // A new key starts at age 0, so it reaches 8 on its ninth unchanged call and is capped
      // there.
      aged.age = std::min(previous->age + 1, kShadowSettleFrames);
      // Uses the old entry up: of two equal casters now with one before, the second stays at age
      // 0.
      ++previous;
    }
  }
  still.clear();
  isStill.assign(casters.size(), false);
  for (const Aged& aged : current_)
    if (aged.age >= kShadowSettleFrames) {
      still.push_back(aged.key);
      isStill[aged.index] = true;
    }
  std::swap(previous_, current_);
}

}  // namespace engine
