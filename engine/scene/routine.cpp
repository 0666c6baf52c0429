#include "engine/scene/routine.h"

#include <algorithm>
#include <exception>
#include <string>
#include <unordered_map>

#include "engine/core/clock.h"
#include "engine/core/log.h"

namespace engine {

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    log::Error("routine", std::string("a routine threw and was ended: ") + e.what());
  } catch (...) {
    log::Error("routine", "a routine threw and was ended");
  }
}

namespace {

// Every routine that has not ended, in every scene, by id.
std::unordered_map<std::uint64_t, detail::RoutineState*>& Live() {
  static std::unordered_map<std::uint64_t, detail::RoutineState*> live;
  return live;
}
std::uint64_t g_nextId = 1;

detail::RoutineState* Lookup(const RoutineHandle& handle) {
  auto it = Live().find(handle.Id());
  return it == Live().end() ? nullptr : it->second;
}

}  // namespace

bool RoutineHandle::IsRunning() const {
  const detail::RoutineState* s = Lookup(*this);
  return s && !s->done && !s->stopRequested;
}

namespace detail {
void WaitAwaiter::await_suspend(std::coroutine_handle<>) noexcept {
  state->waitStart = Time().time;
  state->suspendedFrame = Time().frameCount;
}
}  // namespace detail

RoutineScheduler::~RoutineScheduler() { StopEverything(); }

RoutineHandle RoutineScheduler::Start(Behaviour& owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  auto state = std::make_shared<detail::RoutineState>();
  state->id = g_nextId++;
  Live()[state->id] = state.get();
  state->handle = h;
  state->owner = &owner;
  h.promise().state = state.get();
  routines_.push_back(state);
  RoutineHandle handle(state->id);
  Resume(*state);
  return handle;
}

void RoutineScheduler::Resume(detail::RoutineState& s) {
  s.running = true;
  s.wait = std::monostate{};
  s.handle.resume();
  s.running = false;
  if (s.handle.done() || s.stopRequested) Finish(s);
}

void RoutineScheduler::Finish(detail::RoutineState& s) {
  if (s.done) return;
  s.done = true;
  Live().erase(s.id);
  if (s.handle) {
    s.handle.destroy();
    s.handle = {};
  }
  s.owner = nullptr;
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
  detail::RoutineState* s = Lookup(handle);
  // Only this scheduler's own routines; a handle from another scene is left alone.
  if (!s || s->done || std::none_of(routines_.begin(), routines_.end(), [s](const auto& r) { return r.get() == s; }))
    return;
  s->stopRequested = true;
  if (!s->running) Finish(*s);
}

void RoutineScheduler::StopAll(const Behaviour& owner) {
  for (auto& s : routines_) {
    if (s->done || s->owner != &owner) continue;
    s->stopRequested = true;
    if (!s->running) Finish(*s);
  }
}

void RoutineScheduler::StopEverything() {
  for (auto& s : routines_) {
    s->stopRequested = true;
    if (!s->running) Finish(*s);
  }
  if (!ticking_) Compact();
}

bool RoutineScheduler::IsDue(const detail::RoutineState& s, double now, long long frame) const {
  if (frame <= s.suspendedFrame) return false;
  return std::visit(
      [&](const auto& w) -> bool {
        using W = std::decay_t<decltype(w)>;
        if constexpr (std::is_same_v<W, WaitSeconds>) {
          return w.seconds <= 0.0f || now + 1e-6 >= s.waitStart + static_cast<double>(w.seconds);
        } else if constexpr (std::is_same_v<W, WaitUntil>) {
          return !w.ready || w.ready();
        } else if constexpr (std::is_same_v<W, WaitRoutine>) {
          return !w.routine.IsRunning();
        } else {
          return true;
        }
      },
      s.wait);
}

void RoutineScheduler::Tick(double now, long long frame) {
  ticking_ = true;
  const std::size_t count = routines_.size();
  for (std::size_t i = 0; i < count; ++i) {
    std::shared_ptr<detail::RoutineState> s = routines_[i];  // keep alive while it runs
    if (s->done || !IsDue(*s, now, frame)) continue;
    Resume(*s);
  }
  ticking_ = false;
  Compact();
}

void RoutineScheduler::Compact() {
  std::erase_if(routines_, [](const auto& s) { return s->done; });
}

std::size_t RoutineScheduler::RunningCount() const {
  return static_cast<std::size_t>(
      std::count_if(routines_.begin(), routines_.end(), [](const auto& s) { return !s->done; }));
}

}  // namespace engine
