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

#include <memory>
#include <unordered_map>

#include "engine/scene/contact.h"
#include "engine/scene/ref.h"
#include "engine/scene/routine.h"

namespace engine {

class GameObject;
class Transform;
class CloneMap;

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
};

}  // namespace engine
