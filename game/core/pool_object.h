// PoolObject: a pool of copies of one template object (data asset).
//
// The owner fills it when it becomes active in a level scene (SpawnPool);
// GetNonActive hands out an inactive copy, growing the pool by one when every
// copy is in use. A copy goes back simply by being deactivated. The asset
// outlives scenes, its copies do not: every level scene fills it again.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"

namespace game {

struct PoolObject {
  std::vector<engine::Ref<engine::GameObject>> spawnedPool;  // copies of the current fill, in creation order
  engine::Ref<engine::GameObject> poolObject;                // the template
  int count = 0;                                             // copies made by a fill

  // Fills the pool under a new root object named after the template + " Pool", in `scene`.
  void SpawnPool(engine::Scene& scene);
  // Fills the pool under `parent`.
  void SpawnPool(engine::Transform& parent);
  // An inactive copy, unchanged (the caller moves and activates it); grows the pool when all are in use.
  engine::GameObject* GetNonActive();
  void ResetAll();
  std::vector<engine::Ref<engine::GameObject>>& GetAllSpawned() { return spawnedPool; }

 private:
  void Fill(engine::Scene& scene, engine::Transform& parent);
  engine::Ref<engine::GameObject> pooledObjectsParent_;
};

// The one list helper of the game.
namespace Extensions {
template <class List>
void Swap(List& list, int i, int j) {
  // Copies of the items, not `auto`: a list that hands out proxies (std::vector<bool>) would otherwise read back
  // the first write.
  typename List::value_type itemJ = list[static_cast<std::size_t>(j)];
  typename List::value_type itemI = list[static_cast<std::size_t>(i)];
  list[static_cast<std::size_t>(i)] = itemJ;
  list[static_cast<std::size_t>(j)] = itemI;
}
}  // namespace Extensions

}  // namespace game
