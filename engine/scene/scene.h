// Scene: the objects of one loaded level (or a store of templates) and the
// order in which their hooks run.
//
// A live scene is built in two steps: its builder creates every object and
// component with no hooks run, then Awaken() runs, object by object in
// creation order, OnCreate and OnEnable for active objects, and then OnStart
// for every active, enabled behaviour. Objects created later in a running
// scene get OnCreate and OnEnable at once and OnStart before their first
// update. A template scene never runs hooks: its objects are only copied.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/scene/routine.h"

namespace engine {

class Scene {
 public:
  enum class Kind { Live, Templates };

  explicit Scene(std::string name, int buildIndex = -1, Kind kind = Kind::Live);
  Scene(const Scene&) = delete;
  ~Scene();

  const std::string& Name() const { return name_; }
  int BuildIndex() const { return buildIndex_; }
  Kind GetKind() const { return kind_; }

  // A new active object at the root, or under `parent` (local values zero).
  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  // Copies `original` (of this or another scene, usually a template) with its children and components.
  // The copy takes the original's local values under `parent`, or its world values at the root.
  GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);

  void Destroy(GameObject& object);
  void Destroy(Component& component);

  // Every object active in the hierarchy with this tag, in creation order.
  std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
  // The first active object with this name, or nullptr.
  GameObject* FindByName(std::string_view name) const;
  template <class T>
  T* FindComponent() const {
    for (const auto& o : objects_)
      if (o && o->ActiveInHierarchy())
        if (T* c = o->GetComponent<T>()) return c;
    return nullptr;
  }
  std::size_t ObjectCount() const;
  // Objects in creation order (entries may be destroyed but not yet removed: check IsPendingDestroy).
  const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects_; }

  // Frame steps, driven by the runtime in the order of docs/architecture.md.
  void Awaken();
  void RunPendingStarts();
  void RunFixedUpdate();
  void RunUpdate();
  void RunRoutines();
  void RunLateUpdate();
  void FlushDestroyed();
  // Delivers a contact to the enabled behaviours of an active object.
  void SendTriggerEnter(GameObject& to, const Contact& contact);
  void SendCollisionEnter(GameObject& to, const Contact& contact);
  // Disables and destroys everything; every Ref into the scene reads empty afterwards.
  void Unload();

  RoutineScheduler& Routines() { return routines_; }

  // Per-scene state of an engine module (the physics world, the navigation mesh): made on first use,
  // destroyed after every object of the scene, so components can still unregister from it on unload.
  template <class T>
  T& Module() {
    auto& slot = modules_[std::type_index(typeid(T))];
    if (!slot) slot = std::shared_ptr<void>(new T(*this), [](void* p) { delete static_cast<T*>(p); });
    return *static_cast<T*>(slot.get());
  }
  // The module if it was made, else nullptr.
  template <class T>
  T* FindModule() const {
    auto it = modules_.find(std::type_index(typeid(T)));
    return it == modules_.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  bool HooksLive() const { return kind_ == Kind::Live && awake_ && !unloading_; }

 private:
  friend class GameObject;
  friend class Component;
  friend class Behaviour;

  void RefreshActivation(GameObject& object);
  void Activated(GameObject& object);
  void Deactivated(GameObject& object);
  void ComponentAdded(Component& component);
  void EnableChanged(Component& component);
  void NotifyEnable(Component& c);
  void NotifyDisable(Component& c);
  void Teardown(GameObject& object);
  void CollectPending(GameObject& object, std::vector<GameObject*>& out);
  GameObject& CopyHierarchy(const GameObject& original, Transform* parent, CloneMap& map,
                            std::vector<GameObject*>& created);
  template <class Fn>
  void ForEachBehaviour(Fn&& fn);

  std::string name_;
  int buildIndex_;
  Kind kind_;
  bool awake_ = false;
  bool unloading_ = false;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Behaviour*> behaviours_;  // in creation order; nullptr once destroyed
  std::vector<Ref<Behaviour>> pendingStarts_;
  std::vector<GameObject*> pendingObjects_;
  std::vector<Component*> pendingComponents_;
  // Buffers the pending lists are swapped with, and the walks' scratch lists, kept so a steady frame that
  // destroys or switches objects reuses them instead of reaching the heap.
  std::vector<Ref<Behaviour>> spareStarts_;
  std::vector<GameObject*> spareObjects_;
  std::vector<Component*> spareComponents_;
  std::vector<GameObject*> lostComponents_;
  std::vector<GameObject*> spareSubtree_;
  std::vector<Transform*> childSnapshots_;  // a stack: each RefreshActivation's part lies above its caller's
  RoutineScheduler routines_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> modules_;
};

}  // namespace engine
