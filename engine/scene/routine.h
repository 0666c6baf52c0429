// Timed routines: C++20 coroutines run by a scene, one step per frame at most.
//
//   engine::Routine Timer::Counter() {
//     while (remaining_ > 0) { co_await engine::WaitSeconds{1.0f}; --remaining_; }
//     GameManager::instance->ToNextPhase();
//   }
//   StartRoutine(Counter());
//
// A routine runs at once up to its first co_await, then resumes in the routine
// phase of a later frame (after the every-frame hooks) when its wait is over:
//  - WaitSeconds{s}: the first frame whose clock time is at least s past the suspension;
//    s <= 0 resumes on the next frame.
//  - NextFrame{}: the next frame.
//  - WaitUntil{predicate}: the first later frame on which predicate() is true.
//  - WaitRoutine{handle}: the first later frame on which that routine has ended.
// A routine belongs to one behaviour: StopAllRoutines, deactivating the object
// or destroying the behaviour ends it. A routine that stops itself runs on to
// its next co_await and ends there.
//
// g++ 12 destroys a lambda written inside a co_await expression twice. Make the
// predicate first and await it by name:
//   auto landed = [this] { return coinsLanded_; };
//   co_await engine::WaitUntil(landed);
// Calls returning an awaitable (tween::WaitForCompletion(tween)) are fine.
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/block_pool.h"
#include "engine/core/pooled_function.h"

namespace engine {

class Behaviour;

struct WaitSeconds {
  explicit WaitSeconds(float s) : seconds(s) {}
  float seconds;
};
struct NextFrame {};

struct WaitUntil {
  template <class F>
  explicit WaitUntil(F&& predicate) : ready(std::forward<F>(predicate)) {}
  PooledFunction<bool()> ready;
};

class RoutineHandle;
struct WaitRoutine;

namespace detail {
struct RoutineState;
}

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  ~Routine();

  Handle Release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

// Names a started routine. A plain number, safe to copy and to keep after the routine and its scene are gone.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::uint64_t id) : id_(id) {}
  // True while the routine has not ended, been stopped or lost its owner.
  bool IsRunning() const;
  std::uint64_t Id() const { return id_; }

 private:
  std::uint64_t id_ = 0;
};

struct WaitRoutine {
  explicit WaitRoutine(RoutineHandle r) : routine(r) {}
  RoutineHandle routine;
};

namespace detail {

using Wait = std::variant<std::monostate, WaitSeconds, NextFrame, WaitUntil, WaitRoutine>;

struct RoutineState {
  static void* operator new(std::size_t size) { return pool::Allocate(size); }
  static void operator delete(void* p, std::size_t size) noexcept { pool::Free(p, size); }

  std::uint64_t id = 0;
  Routine::Handle handle;
  Behaviour* owner = nullptr;
  Wait wait;
  double waitStart = 0.0;
  long long suspendedFrame = 0;
  bool running = false;
  bool stopRequested = false;
  bool done = false;
};

// Holds nothing that needs destroying: the wait itself goes into the routine's state at once, so whatever
// temporaries the co_await expression made are emptied before the routine suspends.
struct WaitAwaiter {
  RoutineState* state;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<>) noexcept;
  void await_resume() const noexcept {}
};

}  // namespace detail

struct Routine::promise_type {
  // Coroutine frames come from the pool: a scene starts routines all the time (one per pickup collected).
  static void* operator new(std::size_t size) { return pool::Allocate(size); }
  static void operator delete(void* p, std::size_t size) noexcept { pool::Free(p, size); }

  detail::RoutineState* state = nullptr;

  Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
  std::suspend_always initial_suspend() noexcept { return {}; }
  std::suspend_always final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception();

  detail::WaitAwaiter await_transform(WaitSeconds w) { return Await(w); }
  detail::WaitAwaiter await_transform(NextFrame w) { return Await(w); }
  detail::WaitAwaiter await_transform(WaitUntil w) { return Await(std::move(w)); }
  detail::WaitAwaiter await_transform(WaitRoutine w) { return Await(std::move(w)); }

 private:
  template <class W>
  detail::WaitAwaiter Await(W&& wait) {
    state->wait = std::forward<W>(wait);
    return {state};
  }
};

// Runs the routines of one scene. Owned by the Scene; behaviours use
// Behaviour::StartRoutine and friends.
class RoutineScheduler {
 public:
  RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  ~RoutineScheduler();

  RoutineHandle Start(Behaviour& owner, Routine routine);
  void Stop(const RoutineHandle& handle);
  void StopAll(const Behaviour& owner);
  void StopEverything();
  // Resumes every routine whose wait is over. Routines started during the tick wait for the next one.
  void Tick(double now, long long frame);
  std::size_t RunningCount() const;

 private:
  void Resume(detail::RoutineState& s);
  void Finish(detail::RoutineState& s);
  bool IsDue(const detail::RoutineState& s, double now, long long frame) const;
  void Compact();

  std::vector<std::unique_ptr<detail::RoutineState>> routines_;
  bool ticking_ = false;
};

}  // namespace engine
