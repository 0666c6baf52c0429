/*
 * Keeps point lists in a per-scene store keyed by the trail's address. AdvanceTrails ages, trims
 * and then extends each list at the front, so ages grow towards the back and expiry needs to look
 * only there.
 */
#include "engine/render/trail_points.h"

#include <glm/geometric.hpp>

#include "engine/render/mesh_renderer.h"
#include "engine/render/render_lists.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// A trail longer than this many points is cut from its tail: a runaway `time` cannot eat memory.
constexpr std::size_t kMaxPoints = 1024;
// Closer points than this add nothing but zero-length segments.
constexpr float kMinSpacing = 1e-3f;

struct TrailStore {
  explicit TrailStore(Scene&) {}
  std::unordered_map<const TrailRenderer*, TrailPointList> trails;
};

}  // namespace

void AdvanceTrails(Scene& scene, float deltaTime) {
  const RenderLists* lists = FindRenderLists(scene);
  if (!lists) return;
  auto& trails = scene.Module<TrailStore>().trails;
  for (const TrailRenderer* trail : lists->trails.Items()) {
    TrailPointList& points = trails[trail];
    for (TrailPoint& p : points) p.age += deltaTime;
    while (!points.empty() && (points.back().age > trail->time || points.size() > kMaxPoints)) points.pop_back();
    if (!trail->emitting) continue;
    const glm::vec3 at = trail->transform().Position();
    // Measured from the last laid point, not the last frame: moving 0.0004 a frame, a trail lays
    // its next point on the third, at 0.0012.
    if (!points.empty() && glm::distance(points.front().position, at) < kMinSpacing) continue;
    // Laid after the trim, so a list can hold 1025 points until the next call.
    points.push_front({at, 0.0f});
  }
}

const TrailPointList* TrailPointsOf(const Scene& scene, const TrailRenderer& trail) {
  const TrailStore* store = scene.FindModule<TrailStore>();
  if (!store) return nullptr;
  auto it = store->trails.find(&trail);
  return it == store->trails.end() || it->second.empty() ? nullptr : &it->second;
}

// Without this, a later trail at the same address would inherit the points.
void ForgetTrail(Scene& scene, const TrailRenderer& trail) {
  if (TrailStore* store = scene.FindModule<TrailStore>()) store->trails.erase(&trail);
}

}  // namespace engine
