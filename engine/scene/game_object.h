// Scene object: a named entity of one scene with a transform, an active flag,
// a tag, a layer and its components.
//
// Objects are created and owned by their Scene (Scene::CreateObject,
// Scene::Instantiate) and destroyed with Destroy(), which takes effect at the
// end of the frame. Hold them across frames through Ref<GameObject>.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/scene/transform.h"

namespace engine {

class Scene;

class GameObject : public Tracked {
 public:
  GameObject(Scene& scene, std::string name);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  Scene& scene() const { return *scene_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  // Runs the enable or disable hooks of every object whose state in the hierarchy changes.
  void SetActive(bool active);
  bool CompareTag(std::string_view t) const { return tag == t; }
  bool IsPendingDestroy() const { return pendingDestroy_; }
  // Changes whenever the object's components (added, enabled, destroyed), active flag, destroy mark or
  // list of children change; a cache of what the hierarchy holds compares it to see whether to rebuild.
  std::uint32_t StructureRevision() const { return structureRevision_; }

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    return static_cast<T&>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  Component& AddComponent(std::unique_ptr<Component> component);

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (!c->pendingDestroy_ && c->Is<T>()) return c->As<T>();
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (!c->pendingDestroy_ && c->Is<T>()) out.push_back(c->As<T>());
    return out;
  }
  // GetComponents without the list: fn(T&) for each, in order.
  template <class T, class Fn>
  void ForEachComponent(Fn&& fn) const {
    for (std::size_t i = 0; i < components_.size(); ++i)
      if (Component& c = *components_[i]; !c.pendingDestroy_ && c.Is<T>()) fn(*c.As<T>());
  }
  // Depth first, this object first; skips inactive objects unless asked not to.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.Children())
      if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInParent() {
    for (Transform* t = &transform_; t; t = t->Parent())
      if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

 private:
  friend class Scene;
  friend class Transform;
  friend class Component;
  void OnParentChanged();
  void StructureChanged() { ++structureRevision_; }

  Scene* scene_;
  Transform transform_{*this};
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool pendingDestroy_ = false;
  std::uint32_t structureRevision_ = 0;
};

// Destroys an object (with its children) or a component at the end of the frame.
void Destroy(GameObject& object);
void Destroy(Component& component);
inline void Destroy(GameObject* object) {
  if (object) Destroy(*object);
}

}  // namespace engine
