/*
 * Fills a pool with inactive copies of a template and hands out a copy that is not active in the
 * hierarchy. The active state is the only record of use, so a caller must activate a copy before
 * asking for the next, or it gets the same one again. Growth puts new copies under the parent
 * stored by the last fill.
 */
#include "game/core/pool_object.h"

#include "engine/core/log.h"
#include "engine/scene/scene.h"

namespace game {
namespace {
constexpr glm::vec3 kParkedOnFill{0.0f, -5.0f, 0.0f};
constexpr glm::vec3 kParkedOnGrowth{0.0f, -50.0f, 0.0f};
}  // namespace

void PoolObject::SpawnPool(engine::Scene& scene) {
  const std::string templateName = poolObject ? poolObject->name : std::string("Unnamed");
  engine::GameObject& parent = scene.CreateObject(templateName + " Pool");
  Fill(scene, parent.transform());
}

void PoolObject::SpawnPool(engine::Transform& parent) { Fill(parent.gameObject().scene(), parent); }

void PoolObject::Fill(engine::Scene& scene, engine::Transform& parent) {
  pooledObjectsParent_ = &parent.gameObject();
  // Drops the references only; copies of an earlier fill are not destroyed here.
  spawnedPool.clear();
  if (!poolObject) {
    engine::log::Error("pool", "a pool has no template object; it stays empty");
    return;
  }
  for (int i = 0; i < count; ++i) {
    engine::GameObject& copy = scene.Instantiate(*poolObject);
    copy.transform().SetPosition(kParkedOnFill);
    copy.SetActive(false);
    spawnedPool.emplace_back(copy);
    copy.transform().SetParent(&parent, true);
  }
}

engine::GameObject* PoolObject::GetNonActive() {
  // An entry whose object is gone reads as null and is passed over.
  for (const auto& ref : spawnedPool)
    if (engine::GameObject* o = ref.Get(); o && !o->ActiveInHierarchy()) return o;
  engine::GameObject* parent = pooledObjectsParent_.Get();
  if (!poolObject || !parent) {
    engine::log::Error("pool", "a pool was asked for a copy before it was filled in this scene");
    return nullptr;
  }
  engine::GameObject& copy = parent->scene().Instantiate(*poolObject, &parent->transform());
  copy.transform().SetPosition(kParkedOnGrowth);
  copy.SetActive(false);
  spawnedPool.emplace_back(copy);
  return &copy;
}

void PoolObject::ResetAll() {
  for (const auto& ref : spawnedPool) {
    if (engine::GameObject* o = ref.Get()) {
      o->transform().SetPosition(kParkedOnGrowth);
      o->SetActive(false);
    }
  }
}

}  // namespace game
