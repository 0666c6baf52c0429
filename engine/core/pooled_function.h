// A move-only function whose callable lives in a pooled block (engine/core/block_pool.h). Routines wait on
// predicates and tweens call back every few frames; std::function would go to the heap for any capture larger
// than two pointers. An empty std::function or null function pointer makes an empty one.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

#include "engine/core/block_pool.h"

namespace engine {

template <class Signature>
class PooledFunction;

template <class R, class... Args>
class PooledFunction<R(Args...)> {
 public:
  PooledFunction() = default;
  PooledFunction(std::nullptr_t) {}
  template <class F, class D = std::decay_t<F>,
            class = std::enable_if_t<!std::is_same_v<D, PooledFunction> && !std::is_same_v<D, std::nullptr_t> &&
                                     std::is_invocable_r_v<R, D&, Args...>>>
  PooledFunction(F&& f) {
    if constexpr (std::is_constructible_v<bool, const D&>) {
      if (!static_cast<bool>(f)) return;
    }
    object_ = new (pool::Allocate(sizeof(D))) D(std::forward<F>(f));
    ops_ = &kOps<D>;
  }
  PooledFunction(PooledFunction&& other) noexcept
      : object_(std::exchange(other.object_, nullptr)), ops_(std::exchange(other.ops_, nullptr)) {}
  PooledFunction& operator=(PooledFunction&& other) noexcept {
    if (this != &other) {
      Reset();
      object_ = std::exchange(other.object_, nullptr);
      ops_ = std::exchange(other.ops_, nullptr);
    }
    return *this;
  }
  PooledFunction& operator=(std::nullptr_t) noexcept {
    Reset();
    return *this;
  }
  PooledFunction(const PooledFunction&) = delete;
  PooledFunction& operator=(const PooledFunction&) = delete;
  ~PooledFunction() { Reset(); }

  explicit operator bool() const { return ops_ != nullptr; }
  R operator()(Args... args) const { return ops_->call(object_, std::forward<Args>(args)...); }

 private:
  struct Ops {
    R (*call)(void*, Args&&...);
    void (*destroy)(void*);
  };
  template <class D>
  static R Call(void* f, Args&&... args) {
    return static_cast<R>((*static_cast<D*>(f))(std::forward<Args>(args)...));
  }
  template <class D>
  static void Destroy(void* f) {
    static_cast<D*>(f)->~D();
    pool::Free(f, sizeof(D));
  }
  template <class D>
  static constexpr Ops kOps{&Call<D>, &Destroy<D>};

  void Reset() {
    if (ops_) ops_->destroy(object_);
    object_ = nullptr;
    ops_ = nullptr;
  }

  void* object_ = nullptr;
  const Ops* ops_ = nullptr;
};

}  // namespace engine
