// Components and behaviours: what a scene object is made of.
//
// Lifecycle, as the scene runs it (see docs/architecture.md for the frame):
//  - OnCreate: once, the first time the object is active in the hierarchy
//    (at scene load, when copied into a running scene, or on later activation),
//    even when the component itself is disabled.
//  - OnEnable / OnDisable: whenever "object active in hierarchy and component
//    enabled" turns on / off. OnDisable also runs before a destroyed component goes.
//  - OnStart (behaviours): once, before the first OnUpdate, when active and enabled.
//  - OnUpdate / OnFixedUpdate / OnLateUpdate (behaviours): every frame / physics
//    step / after the tweens, while active and enabled.
//  - OnTriggerEnter / OnCollisionEnter (behaviours): the first touch of two colliders.
//  - OnDestroy: when destroyed or unloaded, if OnCreate ran.
// Hooks never run for objects that live in a template scene, nor while a scene is being built.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/scene/contact.h"
#include "engine/scene/ref.h"
#include "engine/scene/routine.h"

namespace engine {

class GameObject;
class Transform;
class CloneMap;

namespace detail {

// The identity of one component class: its address. Lookups compare these
// addresses instead of type names. Whether a class is a kind of some base is
// asked once per pair of classes (a dynamic_cast on the first instance) and
// remembered here.
class ComponentClass {
 public:
  constexpr explicit ComponentClass(const std::type_info& type) : type_(&type) {}
  const std::type_info& Type() const { return *type_; }
  template <class Probe>
  bool IsA(std::size_t base, Probe&& probe) const {
    // Room for many bases at once, so later questions about other bases find it made.
    if (base >= isA_.size()) isA_.resize(std::max<std::size_t>(base + 1, 64), kUnknown);
    if (isA_[base] == kUnknown) isA_[base] = probe() ? kYes : kNo;
    return isA_[base] == kYes;
  }

 private:
  static constexpr signed char kUnknown = -1, kNo = 0, kYes = 1;
  const std::type_info* type_;
  mutable std::vector<signed char> isA_;
};

template <class T>
constinit inline ComponentClass kComponentClass{typeid(T)};

// A small dense number for every class a lookup asks about by base.
std::size_t NextBaseIndex();
template <class T>
std::size_t BaseIndex() {
  static const std::size_t index = NextBaseIndex();
  return index;
}

}  // namespace detail

class Component : public Tracked {
 public:
  Component() = default;
  // A copy is a new, unattached component with the same field values.
  Component(const Component& other) : Tracked(other), enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;
  ~Component() override = default;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;

  // Makes a copy for a template copy; Cloneable<> writes it.
  virtual std::unique_ptr<Component> Clone() const = 0;
  // The most derived class; Cloneable<> writes it.
  virtual const detail::ComponentClass& Class() const = 0;

  // Whether this component is a T (T itself or a class derived from it), without comparing type names.
  template <class T>
  bool Is() const {
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<U, Component>) {
      return true;
    } else if constexpr (!std::is_base_of_v<Component, T>) {
      return dynamic_cast<const T*>(this) != nullptr;  // an interface beside Component
    } else {
      const detail::ComponentClass& own = class_ ? *class_ : Class();
      if (&own == &detail::kComponentClass<U>) return true;
      if constexpr (std::is_final_v<U>) {
        return false;
      } else {
        return own.IsA(detail::BaseIndex<U>(), [this] { return dynamic_cast<const U*>(this) != nullptr; });
      }
    }
  }
  // This component as a T, or nullptr.
  template <class T>
  T* As() {
    if constexpr (std::is_base_of_v<Component, T>)
      return Is<T>() ? static_cast<T*>(this) : nullptr;
    else
      return dynamic_cast<T*>(this);
  }
  template <class T>
  const T* As() const {
    return const_cast<Component*>(this)->As<T>();
  }
  // After a whole hierarchy was copied: point references into the original hierarchy at the copies.
  virtual void RemapReferences(const CloneMap&) {}

 protected:
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class Scene;
  friend class GameObject;
  GameObject* owner_ = nullptr;
  const detail::ComponentClass* class_ = nullptr;  // Class(), kept when the component is attached
  bool enabled_ = true;
  bool created_ = false;
  bool enableNotified_ = false;
  bool started_ = false;
  bool pendingDestroy_ = false;
};

class Behaviour : public Component {
 public:
  Behaviour() = default;
  Behaviour(const Behaviour& other) = default;

  // Starts a routine on this behaviour; refused with a log line when the object is inactive.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(const RoutineHandle& handle);
  void StopAllRoutines();

 protected:
  virtual void OnStart() {}
  virtual void OnUpdate() {}
  virtual void OnFixedUpdate() {}
  virtual void OnLateUpdate() {}
  virtual void OnTriggerEnter(const Contact&) {}
  virtual void OnCollisionEnter(const Contact&) {}

 private:
  friend class Scene;
};

// Maps the objects and components of a copied hierarchy to their copies.
class CloneMap {
 public:
  void Add(const Tracked* original, Tracked* copy) { map_[original] = copy; }
  template <class T>
  T* Find(const T* original) const {
    auto it = map_.find(original);
    return it == map_.end() ? nullptr : static_cast<T*>(it->second);
  }
  // Points `ref` at the copy of its target when the target was part of the copied hierarchy.
  template <class T>
  void Remap(Ref<T>& ref) const {
    if (T* copy = Find(ref.Get())) ref = Ref<T>(copy);
  }

 private:
  std::unordered_map<const Tracked*, Tracked*> map_;
};

// CRTP helper that writes Clone():  class Spinner : public engine::Cloneable<Spinner> { ... };
template <class Derived, class Base = Behaviour>
class Cloneable : public Base {
 public:
  using Base::Base;
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
  const detail::ComponentClass& Class() const override { return detail::kComponentClass<Derived>; }
};

}  // namespace engine
