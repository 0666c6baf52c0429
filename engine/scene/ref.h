// Liveness-checked references.
//
// Scene objects and components are owned by their scene. Everything else holds
// them through Ref<T>, which reads as empty once the target is destroyed (at
// the end of the frame in which Destroy was called, or when its scene is
// unloaded). Scene singletons rely on this: the previous scene's instance
// reads as empty, so the next scene's object takes its place.
#pragma once

#include <cassert>
#include <cstddef>
#include <memory>

namespace engine {

struct Liveness {
  bool alive = true;
};

// Base of everything a Ref can point at. A copy gets a fresh token: a template's
// copy is a new object, not another name for the template.
class Scene;

class Tracked {
 public:
  Tracked() = default;
  Tracked(const Tracked&) : life_(std::make_shared<Liveness>()) {}
  Tracked& operator=(const Tracked&) { return *this; }
  virtual ~Tracked() { life_->alive = false; }

  bool IsAlive() const { return life_->alive; }
  const std::shared_ptr<Liveness>& LifeToken() const { return life_; }

 private:
  friend class Scene;  // the only one that ends an object's life before its memory goes
  void MarkDead() { life_->alive = false; }

  std::shared_ptr<Liveness> life_ = std::make_shared<Liveness>();
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : ptr_(target), life_(target ? target->LifeToken() : nullptr) {}
  Ref(T& target) : Ref(&target) {}
  template <class U>
  Ref(const Ref<U>& other) : ptr_(other.Get()), life_(ptr_ ? ptr_->LifeToken() : nullptr) {}

  // The target, or nullptr once it is destroyed. Valid until the end of the frame.
  T* Get() const { return life_ && life_->alive ? ptr_ : nullptr; }
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const {
    T* p = Get();
    assert(p && "dereferenced an empty or destroyed reference");
    return p;
  }
  T& operator*() const { return *operator->(); }
  void Reset() {
    ptr_ = nullptr;
    life_.reset();
  }

  template <class U>
  bool operator==(const Ref<U>& other) const {
    return Get() == other.Get();
  }
  bool operator==(const T* other) const { return Get() == other; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<Liveness> life_;
};

}  // namespace engine
