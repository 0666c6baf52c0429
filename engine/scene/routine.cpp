#include "engine/scene/routine.h"

#include <algorithm>
#include <exception>
#include <string>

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

// Every routine that has not ended, in every scene, in order of id. Ids only grow, so a new one goes at the
// end; a sorted list keeps its room when routines end, where a hash map would allocate a node per routine.
struct LiveEntry {
  std::uint64_t id;
  detail::RoutineState* state;
};
std::vector<LiveEntry>& Live() {
  static std::vector<LiveEntry> live;
  return live;
}
std::uint64_t g_nextId = 1;

std::vector<LiveEntry>::iterator Find(std::uint64_t id) {
  auto& live = Live();
  auto it =
      std::lower_bound(live.begin(), live.end(), id, [](const LiveEntry& e, std::uint64_t v) { return e.id < v; });
  return it != live.end() && it->id == id ? it : live.end();
}

detail::RoutineState* Lookup(const RoutineHandle& handle) {
  auto it = Find(handle.Id());
  return it == Live().end() ? nullptr : it->state;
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

// Room for the routines a scene runs at once, made with the scene rather than while they start.
constexpr std::size_t kRoutineRoom = 512;

RoutineScheduler::RoutineScheduler() {
  routines_.reserve(kRoutineRoom);
  if (Live().capacity() < kRoutineRoom) Live().reserve(kRoutineRoom);
}

RoutineScheduler::~RoutineScheduler() { StopEverything(); }

RoutineHandle RoutineScheduler::Start(Behaviour& owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  auto owned = std::make_unique<detail::RoutineState>();
  detail::RoutineState* state = owned.get();
  state->id = g_nextId++;
  Live().push_back({state->id, state});
  state->handle = h;
  state->owner = &owner;
  h.promise().state = state;
  routines_.push_back(std::move(owned));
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
  if (auto it = Find(s.id); it != Live().end()) Live().erase(it);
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
    // Held by pointer: routines started meanwhile may move the list, and states are only dropped by Compact.
    detail::RoutineState* s = routines_[i].get();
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
