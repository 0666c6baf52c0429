#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "engine/core/block_pool.h"
#include "engine/core/log.h"
#include "engine/scene/transform.h"

namespace engine::tween {
namespace detail {
namespace {

// 60 frames of 1/60f must finish a 1 s tween, never 61.
constexpr double kEpsilon = 1e-6;

void Call(PooledFunction<void()>& callback) {
  if (!callback) return;
  // Out of its slot while it runs, so the callback may replace it or end its own tween without destroying the
  // function under itself; moved, not copied, as a copy of a large capture would allocate.
  PooledFunction<void()> running = std::move(callback);
  callback = nullptr;
  running();
  if (!callback) callback = std::move(running);
}

}  // namespace

// A tween or a sequence. Positions are seconds since the node began, its delay included.
struct Node {
  virtual ~Node() = default;

  const void* target = nullptr;
  std::shared_ptr<const Liveness> life;
  double delay = 0.0;
  double duration = 0.0;  // one loop
  int loops = 1;          // < 0: forever
  LoopType loopType = LoopType::Restart;
  Ease ease = kDefaultEase;
  PooledFunction<void()> onComplete;
  std::optional<Value> from;

  bool started = false;  // delay over, start value read
  bool complete = false;
  bool killed = false;
  bool owned = false;     // driven by a sequence
  double elapsed = 0.0;   // time played on its own
  double position = 0.0;  // last position shown

  bool Active() const { return !complete && !killed; }
  bool Dead() const { return life && !life->alive; }

  virtual double Span() {
    if (loops < 0) return std::numeric_limits<double>::infinity();
    return delay + duration * loops;
  }
  virtual void Goto(double pos) = 0;
  // Back to the start values, as if never reached.
  virtual void Rewind() = 0;
  virtual void KillTree() { killed = true; }
  virtual void MarkTreeComplete() { complete = true; }
  // Lets a node that was marked complete run (and call back) again.
  virtual void Reopen() { complete = false; }
  virtual void KillMatching(const void*, bool) {}
  virtual bool Contains(const Node* other) const { return other == this; }
  // Drops what the node holds on to (callbacks and their captures) once nothing can run it any more.
  virtual void Release() { onComplete = nullptr; }

  // Jumps to the end (of the current loop when looping forever) and completes.
  void Finish() {
    if (loops < 0) {
      const double play = position - delay;
      loops = duration > 0.0 && play > 0.0 ? static_cast<int>(std::floor(play / duration)) + 1 : 1;
    }
    Goto(Span());
  }

  // Where `pos` falls: which loop, how many seconds into it, and whether the node is done.
  struct Phase {
    long long loop;
    double into;
    bool done;
  };
  Phase Locate(double pos) const {
    const double play = std::max(0.0, pos - delay);
    if (duration <= 0.0) return {std::max(loops, 1) - 1, 0.0, true};
    if (loops >= 0 && play + kEpsilon >= duration * loops) return {loops - 1, duration, true};
    const double loop = std::floor(play / duration);
    return {static_cast<long long>(loop), std::clamp(play - loop * duration, 0.0, duration), false};
  }
  // Seconds into the loop as shown: yoyo loops play backwards every other time.
  double Shown(const Phase& p) const {
    return loopType == LoopType::Yoyo && p.loop % 2 == 1 ? duration - p.into : p.into;
  }
  // Eased progress through the loop; Linear stays in double so long sequences keep their timing exact.
  double Progress(const Phase& p) const {
    if (duration <= 0.0) return 1.0;
    const double t = Shown(p) / duration;
    return ease == Ease::Linear ? t : Evaluate(ease, static_cast<float>(t));
  }
  // The first time the node reaches its end it completes and calls back.
  void Settle(const Phase& p) {
    if (!p.done) {
      complete = false;  // a yoyo sequence playing backwards reopens its children
      return;
    }
    if (complete) return;
    complete = true;
    Call(onComplete);
  }
};

namespace {

struct Leaf final : Node {
  std::unique_ptr<Driver> driver;  // null for sequence callbacks

  void Goto(double pos) override {
    position = pos;
    if (pos + kEpsilon < delay) return;
    if (!started) {
      started = true;
      if (driver) driver->Begin(from ? &*from : nullptr);
      if (killed) return;
    }
    const Phase p = Locate(pos);
    if (driver) driver->Show(static_cast<float>(Progress(p)));
    Settle(p);
  }
  void Rewind() override {
    if (started && driver) driver->Show(0.0f);
    complete = false;
  }
  void Release() override {
    Node::Release();
    driver.reset();
  }
};

struct SequenceNode final : Node {
  enum class Place { Append, Join, Insert, Interval, Callback };
  struct Entry {
    Place place;
    double at;  // Insert: start time; Interval: length
    std::shared_ptr<Node> node;
  };
  struct Child {
    std::shared_ptr<Node> node;
    double start;
    double span;
    int zone;  // -1 not reached, 0 playing, 1 past its end
  };
  std::vector<Entry> entries;
  std::vector<Child> children;
  long long loop = 0;
  double local = 0.0;

  SequenceNode() { ease = Ease::Linear; }

  void Layout() {
    children.clear();
    double end = 0.0;
    double last = 0.0;
    for (Entry& e : entries) {
      if (e.place == Place::Interval) {
        end += e.at;
        continue;
      }
      if (e.node->loops < 0) {
        log::Warn("tween", "a tween that loops forever plays once inside a sequence");
        e.node->loops = 1;
      }
      double start = end;
      if (e.place == Place::Join) start = last;
      if (e.place == Place::Insert) start = e.at;
      const double span = e.node->Span();
      children.push_back({e.node, start, span, -1});
      if (e.place != Place::Callback) last = start;
      end = std::max(end, start + span);
    }
    duration = end;
  }

  double Span() override {
    if (!started) Layout();
    return Node::Span();
  }

  void Goto(double pos) override {
    position = pos;
    if (pos + kEpsilon < delay) return;
    if (!started) {
      Layout();
      started = true;
    }
    const Phase p = Locate(pos);
    if (p.loop < loop) loop = p.loop;  // a parent yoyo plays us backwards
    while (loop < p.loop) {
      ShowLocal(loopType == LoopType::Yoyo && loop % 2 == 1 ? 0.0 : duration);
      if (killed) return;
      if (loopType == LoopType::Restart) RewindChildren();
      ++loop;
    }
    ShowLocal(ease == Ease::Linear ? Shown(p) : Progress(p) * duration);
    if (killed) return;
    if (p.done && !complete) {
      for (const Entry& e : entries)
        if (e.node && !e.node->killed) e.node->MarkTreeComplete();
    }
    Settle(p);
  }

  // Puts every child where the timeline at `x` says. Children resting before their start or after
  // their end are left alone, so they do not fight the children that play.
  void ShowLocal(double x) {
    const bool forward = x >= local;
    local = x;
    const std::size_t count = children.size();
    for (std::size_t k = 0; k < count; ++k) {
      Child& c = children[forward ? k : count - 1 - k];
      Node& n = *c.node;
      if (n.killed) continue;
      if (n.Dead()) {
        n.KillTree();
        continue;
      }
      const double rel = x - c.start;
      const int zone = rel + kEpsilon < n.delay ? -1 : (rel + kEpsilon >= c.span ? 1 : 0);
      if (zone == c.zone && zone != 0) continue;
      c.zone = zone;
      if (zone < 0)
        n.Rewind();
      else
        n.Goto(zone > 0 ? std::max(rel, c.span) : rel);  // past the end means done, whatever the rounding
      if (killed) return;                                // a callback ended the sequence
    }
  }

  void RewindChildren() {
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      Node& n = *it->node;
      if (n.killed || n.Dead()) continue;
      if (it->zone < 0)
        n.Reopen();
      else
        n.Rewind();
      it->zone = -1;
    }
    local = 0.0;
  }

  void Rewind() override {
    RewindChildren();
    loop = 0;
    complete = false;
  }

  void KillTree() override {
    killed = true;
    for (const Entry& e : entries)
      if (e.node) e.node->KillTree();
  }
  void MarkTreeComplete() override {
    complete = true;
    for (const Entry& e : entries)
      if (e.node && !e.node->killed) e.node->MarkTreeComplete();
  }
  void Reopen() override {
    complete = false;
    for (const Entry& e : entries)
      if (e.node && !e.node->killed) e.node->Reopen();
  }
  void KillMatching(const void* key, bool withComplete) override;
  bool Contains(const Node* other) const override {
    if (other == this) return true;
    for (const Entry& e : entries)
      if (e.node && e.node->Contains(other)) return true;
    return false;
  }
  void Release() override {
    Node::Release();
    for (const Entry& e : entries)
      if (e.node) e.node->Release();
    entries.clear();
    children.clear();
  }
};

struct Registry {
  // Room for a busy frame's tweens from the start, so starting and ending them does not allocate.
  Registry() {
    roots.reserve(512);
    ended.reserve(512);
  }
  std::vector<std::shared_ptr<Node>> roots;
  std::vector<std::shared_ptr<Node>> ended;  // kept, so ending tweens does not allocate
  int busy = 0;
  bool releasing = false;
};

Registry& Reg() {
  static Registry registry;
  return registry;
}

void Compact() {
  Registry& r = Reg();
  std::erase_if(r.roots, [&](const std::shared_ptr<Node>& n) {
    if (n->owned) return true;
    if (n->Active()) return false;
    r.ended.push_back(n);
    return true;
  });
  // After the erase: releasing runs destructors of captured state, which may call back in here. Such a nested
  // call only adds to the list; this one releases all of it.
  if (r.releasing) return;
  r.releasing = true;
  for (std::size_t i = 0; i < r.ended.size(); ++i) {
    const std::shared_ptr<Node> n = r.ended[i];  // a nested call may move the list
    n->Release();
  }
  r.ended.clear();
  r.releasing = false;
}

// Callbacks may kill, complete or make tweens at any time; the list only shrinks once nothing runs.
struct BusyScope {
  BusyScope() { ++Reg().busy; }
  ~BusyScope() {
    if (--Reg().busy == 0) Compact();
  }
  BusyScope(const BusyScope&) = delete;
};

void End(Node& n, bool withComplete) {
  if (n.killed) return;
  if (withComplete && !n.complete && !n.Dead()) n.Finish();
  n.KillTree();
}

void SequenceNode::KillMatching(const void* key, bool withComplete) {
  for (const Entry& e : entries) {
    if (!e.node || e.node->killed) continue;
    if (e.node->target == key)
      End(*e.node, withComplete);
    else
      e.node->KillMatching(key, withComplete);
    if (killed) return;
  }
}

SequenceNode* AsSequence(const Handle& h) {
  auto* s = dynamic_cast<SequenceNode*>(h.Impl().get());
  assert((s || !h.Impl()) && "not a sequence");
  return s;
}

// Takes `tween` into `seq`, or refuses it with a reason.
bool Adopt(SequenceNode& seq, const Handle& tween) {
  Node* n = tween.Impl().get();
  if (!n) return false;
  if (seq.started) {
    log::Warn("tween", "a sequence that already started takes no more tweens");
    return false;
  }
  const bool usable = !n->owned && n->Active() && !n->Contains(&seq);
  assert(usable && "a tween joins one sequence, once, while it runs, and never one inside itself");
  if (!usable) return false;
  n->owned = true;
  return true;
}

}  // namespace

Handle Play(const void* target, std::shared_ptr<const Liveness> life, float duration, std::unique_ptr<Driver> driver) {
  auto leaf = std::allocate_shared<Leaf>(pool::Allocator<Leaf>());
  leaf->target = target;
  leaf->life = std::move(life);
  leaf->duration = std::max(0.0f, duration);
  leaf->driver = std::move(driver);
  Reg().roots.push_back(leaf);
  return Handle(leaf);
}

glm::quat Lerp(const glm::quat& a, const glm::quat& b, float t) {
  if (t == 0.0f) return a;
  if (t == 1.0f) return b;
  return glm::slerp(a, b, t);
}

template <>
glm::quat StartValue<glm::quat>(const Value& from, const glm::quat& current) {
  if (const auto* q = std::get_if<glm::quat>(&from)) return *q;
  if (const auto* euler = std::get_if<glm::vec3>(&from)) return QuatFromEuler(*euler);
  assert(false && "a rotation starts from a quaternion or Euler degrees");
  return current;
}

}  // namespace detail

using detail::BusyScope;
using detail::Reg;

bool Handle::IsActive() const { return node_ && node_->Active(); }
bool Handle::IsComplete() const { return node_ && node_->complete; }

Handle& Handle::SetEase(Ease ease) {
  if (node_) node_->ease = ease;
  return *this;
}

Handle& Handle::SetDelay(float seconds) {
  if (node_) node_->delay = std::max(0.0f, seconds);
  return *this;
}

Handle& Handle::OnComplete(PooledFunction<void()> callback) {
  if (node_) node_->onComplete = std::move(callback);
  return *this;
}

Handle& Handle::From(Value start) {
  if (node_) node_->from = std::move(start);
  return *this;
}

Handle& Handle::SetLoops(int loops, LoopType type) {
  if (node_) {
    node_->loops = loops < 0 ? -1 : std::max(1, loops);
    node_->loopType = type;
  }
  return *this;
}

void Handle::Kill(bool complete) {
  if (!node_) return;
  BusyScope busy;
  detail::End(*node_, complete);
}

Sequence& Sequence::Append(Handle tween) {
  if (auto* s = detail::AsSequence(*this); s && detail::Adopt(*s, tween))
    s->entries.push_back({detail::SequenceNode::Place::Append, 0.0, tween.Impl()});
  return *this;
}

Sequence& Sequence::Join(Handle tween) {
  if (auto* s = detail::AsSequence(*this); s && detail::Adopt(*s, tween))
    s->entries.push_back({detail::SequenceNode::Place::Join, 0.0, tween.Impl()});
  return *this;
}

Sequence& Sequence::Insert(float atSeconds, Handle tween) {
  if (auto* s = detail::AsSequence(*this); s && detail::Adopt(*s, tween))
    s->entries.push_back({detail::SequenceNode::Place::Insert, std::max(0.0f, atSeconds), tween.Impl()});
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  auto* s = detail::AsSequence(*this);
  if (!s) return *this;
  if (s->started) {
    log::Warn("tween", "a sequence that already started takes no more intervals");
    return *this;
  }
  s->entries.push_back({detail::SequenceNode::Place::Interval, std::max(0.0f, seconds), nullptr});
  return *this;
}

Sequence& Sequence::AppendCallback(PooledFunction<void()> callback) {
  auto* s = detail::AsSequence(*this);
  if (!s) return *this;
  auto leaf = std::allocate_shared<detail::Leaf>(pool::Allocator<detail::Leaf>());
  leaf->onComplete = std::move(callback);
  if (detail::Adopt(*s, Handle(leaf))) s->entries.push_back({detail::SequenceNode::Place::Callback, 0.0, leaf});
  return *this;
}

Sequence NewSequence(const void* target, std::shared_ptr<const Liveness> life) {
  auto seq = std::allocate_shared<detail::SequenceNode>(pool::Allocator<detail::SequenceNode>());
  seq->target = target;
  seq->life = std::move(life);
  Reg().roots.push_back(seq);
  return Sequence(Handle(seq));
}

void Kill(const void* target, bool complete) {
  if (!target) return;
  BusyScope busy;
  auto& roots = Reg().roots;
  // Tweens made by the callbacks of this call are left alone.
  const std::size_t count = roots.size();
  for (std::size_t i = 0; i < count; ++i) {
    std::shared_ptr<detail::Node> n = roots[i];
    if (n->owned || !n->Active()) continue;
    if (n->target == target)
      detail::End(*n, complete);
    else
      n->KillMatching(target, complete);
  }
}

int KillAll(bool complete) {
  BusyScope busy;
  auto& roots = Reg().roots;
  const std::size_t count = roots.size();
  int ended = 0;
  for (std::size_t i = 0; i < count; ++i) {
    std::shared_ptr<detail::Node> n = roots[i];
    if (n->owned || !n->Active()) continue;
    ++ended;
    detail::End(*n, complete);
  }
  return ended;
}

void Update(float deltaTime) {
  BusyScope busy;
  auto& roots = Reg().roots;
  // Tweens made during the update start with the next one.
  const std::size_t count = roots.size();
  for (std::size_t i = 0; i < count; ++i) {
    std::shared_ptr<detail::Node> n = roots[i];
    if (n->owned || !n->Active()) continue;
    if (n->Dead()) {
      n->KillTree();
      continue;
    }
    n->elapsed += static_cast<double>(deltaTime);
    n->Goto(n->elapsed);
  }
}

std::size_t ActiveCount() {
  const auto& roots = Reg().roots;
  return static_cast<std::size_t>(
      std::count_if(roots.begin(), roots.end(), [](const auto& n) { return !n->owned && n->Active(); }));
}

engine::WaitUntil WaitForCompletion(Handle tween) {
  return engine::WaitUntil{[h = std::move(tween)] { return !h.IsActive(); }};
}

Handle Number(const void* target, std::shared_ptr<const Liveness> life, float from, float to, float duration,
              PooledFunction<void(float)> onValue) {
  return To<float>(
      target, std::move(life), [from] { return from; }, std::move(onValue), to, duration);
}

}  // namespace engine::tween
