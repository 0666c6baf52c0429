// The enabled drawables of one scene, kept by their own enable/disable hooks
// so the renderer never scans every object of the scene. Order inside a list
// is not meaningful (removal swaps the last entry in); lights keep the order
// they were enabled in, since the first one is the main light.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/core/block_pool.h"

namespace engine {

class Scene;
class MeshRenderer;
class TrailRenderer;
class ParticleSystem;
class Light;

template <class T>
class EnabledList {
 public:
  void Add(T* item) {
    if (index_.emplace(item, items_.size()).second) items_.push_back(item);
  }
  void Remove(T* item) {
    auto it = index_.find(item);
    if (it == index_.end()) return;
    const std::size_t at = it->second;
    index_.erase(it);
    if (at + 1 != items_.size()) {
      items_[at] = items_.back();
      index_[items_[at]] = at;
    }
    items_.pop_back();
  }
  const std::vector<T*>& Items() const { return items_; }

 private:
  std::vector<T*> items_;
  // Nodes from the recycled blocks: a drawable switched off and on again (a pickup's glow) reaches no heap.
  std::unordered_map<T*, std::size_t, std::hash<T*>, std::equal_to<T*>,
                     pool::Allocator<std::pair<T* const, std::size_t>>>
      index_;
};

struct RenderLists {
  explicit RenderLists(Scene&) {}
  EnabledList<MeshRenderer> meshRenderers;
  EnabledList<TrailRenderer> trails;
  EnabledList<ParticleSystem> particleSystems;
  std::vector<Light*> lights;  // in the order they were enabled
};

// The scene's lists (made on first use).
RenderLists& SceneRenderLists(Scene& scene);
// nullptr when nothing in the scene was ever enabled.
const RenderLists* FindRenderLists(const Scene& scene);

}  // namespace engine
