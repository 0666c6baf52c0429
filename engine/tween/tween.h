// Tweens: values that move towards an end value over time, and sequences of them.
//
//   tween::Handle pop = tween::ScaleTo(t, glm::vec3(1), 0.5f).From(glm::vec3(0)).SetEase(tween::Ease::OutElastic);
//   co_await tween::WaitForCompletion(pop);
//
// Transform tweens live in transform_tweens.h and shake.h; everything else
// (colours, fill amounts) goes through To with a getter and a setter.
//
// The runtime calls Update once per frame, after the routines; a tween made
// during a frame is first advanced by that frame's Update. Times are seconds.
// A tween reads its start value when it starts (after its delay), lands on
// exactly its end value and then runs OnComplete once. Every tween has a target
// (the key for Kill(target)) and may have a liveness token: once that reads dead
// the tween ends silently, touching nothing. Main thread only.
//
// Set a tween up (ease, delay, loops, From) right after making it. A tween
// handed to a sequence is driven by that sequence from then on.
#pragma once

#include <cassert>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/block_pool.h"
#include "engine/core/pooled_function.h"
#include "engine/scene/ref.h"
#include "engine/scene/routine.h"
#include "engine/tween/ease.h"

namespace engine::tween {

using Value = std::variant<float, glm::vec2, glm::vec3, glm::vec4, glm::quat>;

enum class LoopType {
  Restart,  // every loop replays from the start value
  Yoyo,     // every other loop plays backwards
};

namespace detail {
struct Node;
}

// A cheap reference to a tween or sequence. An empty or ended handle is safe: calls do nothing.
class Handle {
 public:
  Handle() = default;
  explicit Handle(std::shared_ptr<detail::Node> node) : node_(std::move(node)) {}

  // Not yet complete nor killed.
  bool IsActive() const;
  // Reached its end normally, or was killed with complete = true.
  bool IsComplete() const;

  Handle& SetEase(Ease ease);
  Handle& SetDelay(float seconds);
  Handle& OnComplete(PooledFunction<void()> callback);
  // Starts from `start` instead of the current value, once the delay is over. A rotation also takes Euler degrees.
  Handle& From(Value start);
  // loops < 0: forever. OnComplete runs after the last loop.
  Handle& SetLoops(int loops, LoopType type = LoopType::Restart);
  // Without complete: no callbacks, values stay where they are. With complete: jumps to the end and calls back.
  void Kill(bool complete = false);

  // For the tween module itself.
  const std::shared_ptr<detail::Node>& Impl() const { return node_; }

 private:
  std::shared_ptr<detail::Node> node_;
};

// Tweens played one after another (Append), together (Join joins the last appended or inserted one)
// or at set times (Insert). Children start, and read their start values, when the sequence reaches
// them. The sequence's own ease (default Linear) bends its whole timeline. Lay a sequence out before
// its first Update; additions after that are refused.
class Sequence : public Handle {
 public:
  Sequence() = default;

  Sequence& Append(Handle tween);
  Sequence& Join(Handle tween);
  Sequence& Insert(float atSeconds, Handle tween);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(PooledFunction<void()> callback);

  Handle AsHandle() const { return *this; }

 private:
  friend Sequence NewSequence(const void* target, std::shared_ptr<const Liveness> life);
  explicit Sequence(Handle h) : Handle(std::move(h)) {}
};

Sequence NewSequence(const void* target = nullptr, std::shared_ptr<const Liveness> life = nullptr);

// Every tween and sequence with this target, also inside sequences (which then play on without it).
// A null target matches nothing.
void Kill(const void* target, bool complete = false);
// Ends every running tween and sequence; answers how many there were.
int KillAll(bool complete = false);
void Update(float deltaTime);
// Running tweens and sequences, not counting those inside a sequence.
std::size_t ActiveCount();
// co_await in a routine: resumes on the first frame after the tween completed or was killed.
engine::WaitUntil WaitForCompletion(Handle tween);

namespace detail {

// What a tween does to its value.
class Driver {
 public:
  // Drivers come from the pool: a tween is made for nearly every pickup collected.
  static void* operator new(std::size_t size) { return pool::Allocate(size); }
  static void operator delete(void* p, std::size_t size) noexcept { pool::Free(p, size); }
  virtual ~Driver() = default;
  // Once, when the tween starts; `from` is the value given with From, if any.
  virtual void Begin(const Value* from) = 0;
  // Shows the value at eased progress `eased`: 0 is the start, 1 the end (Back and Elastic go beyond).
  virtual void Show(float eased) = 0;
};

Handle Play(const void* target, std::shared_ptr<const Liveness> life, float duration, std::unique_ptr<Driver> driver);

// Exact at both ends, so a tween lands precisely on its end value.
inline float Lerp(float a, float b, float t) { return a * (1.0f - t) + b * t; }
template <glm::length_t N>
glm::vec<N, float> Lerp(const glm::vec<N, float>& a, const glm::vec<N, float>& b, float t) {
  return a * (1.0f - t) + b * t;
}
// Shortest path.
glm::quat Lerp(const glm::quat& a, const glm::quat& b, float t);

template <class T>
T StartValue(const Value& from, const T& current) {
  if (const T* v = std::get_if<T>(&from)) return *v;
  assert(false && "From() was given a value of another type than the tween's");
  return current;
}
template <>
glm::quat StartValue<glm::quat>(const Value& from, const glm::quat& current);

template <class T>
class ValueDriver final : public Driver {
 public:
  ValueDriver(PooledFunction<T()> get, PooledFunction<void(T)> set, T end)
      : get_(std::move(get)), set_(std::move(set)), end_(end) {}
  void Begin(const Value* from) override { start_ = from ? StartValue<T>(*from, get_()) : get_(); }
  void Show(float eased) override { set_(Lerp(start_, end_, eased)); }

 private:
  PooledFunction<T()> get_;
  PooledFunction<void(T)> set_;
  T end_;
  T start_{};
};

}  // namespace detail

// Tweens any value through a getter and setter (colours, fill amounts, anything a component exposes).
template <class T>
Handle To(const void* target, std::shared_ptr<const Liveness> life, std::type_identity_t<PooledFunction<T()>> get,
          std::type_identity_t<PooledFunction<void(T)>> set, T end, float duration) {
  static_assert(std::is_constructible_v<Value, T>, "tweens handle float, vec2, vec3, vec4 and quat values");
  return detail::Play(target, std::move(life), duration,
                      std::make_unique<detail::ValueDriver<T>>(std::move(get), std::move(set), end));
}

// A plain number from `from` to `to`, handed to onValue every frame.
Handle Number(const void* target, std::shared_ptr<const Liveness> life, float from, float to, float duration,
              PooledFunction<void(float)> onValue);

}  // namespace engine::tween
