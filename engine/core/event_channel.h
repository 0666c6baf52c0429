// Multicast event channel.
//
// Listeners are an object and one of its member functions (or a free
// function), and are called in the order they were added. Removing finds a
// listener by the same object and function. Invoke calls the listeners that
// were registered when it began, so a listener may add or remove listeners
// (itself included) while it runs. The channel does not own its listeners: an
// object removes itself before it goes away. Main thread only.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

template <class... Args>
class EventChannel {
 public:
  template <auto Method, class T>
  void AddListener(T& object) {
    Add({&object, &Thunk<Method, T>, nullptr});
  }
  void AddListener(void (*function)(Args...)) { Add({nullptr, nullptr, function}); }

  // Removes the earliest matching listener; nothing happens when there is none.
  template <auto Method, class T>
  void RemoveListener(T& object) {
    Remove({&object, &Thunk<Method, T>, nullptr});
  }
  void RemoveListener(void (*function)(Args...)) { Remove({nullptr, nullptr, function}); }

  // Walks the list in place instead of copying it: entries are only marked while an invoke runs, and each
  // invoke calls those added before it began and not removed before it began.
  void Invoke(Args... args) {
    const std::uint64_t began = ++epoch_;
    ++invoking_;
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
      const Entry e = entries_[i];  // a copy: listeners added meanwhile may move the list
      if (e.added >= began || (e.removed != 0 && e.removed < began)) continue;
      if (e.listener.function)
        e.listener.function(args...);
      else
        e.listener.thunk(e.listener.object, args...);
    }
    if (--invoking_ == 0 && pendingErase_) {
      std::erase_if(entries_, [](const Entry& e) { return e.removed != 0; });
      pendingErase_ = false;
    }
  }

  std::size_t ListenerCount() const { return live_; }
  void RemoveAllListeners() {
    if (invoking_ == 0) {
      entries_.clear();
    } else {
      for (Entry& e : entries_) MarkRemoved(e);
    }
    live_ = 0;
  }

 private:
  struct Listener {
    void* object;
    void (*thunk)(void*, Args...);
    void (*function)(Args...);
    bool operator==(const Listener&) const = default;
  };
  struct Entry {
    Listener listener;
    std::uint64_t added;    // the epoch when it was added
    std::uint64_t removed;  // 0 while registered, else the epoch when it was removed
  };

  template <auto Method, class T>
  static void Thunk(void* object, Args... args) {
    (static_cast<T*>(object)->*Method)(args...);
  }

  void Add(const Listener& l) {
    entries_.push_back({l, epoch_, 0});
    ++live_;
  }

  void Remove(const Listener& key) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.removed == 0 && e.listener == key; });
    if (it == entries_.end()) return;
    --live_;
    if (invoking_ == 0)
      entries_.erase(it);
    else
      MarkRemoved(*it);
  }

  void MarkRemoved(Entry& e) {
    if (e.removed != 0) return;
    e.removed = epoch_;
    pendingErase_ = true;
  }

  std::vector<Entry> entries_;
  std::uint64_t epoch_ = 0;
  std::size_t live_ = 0;
  int invoking_ = 0;
  bool pendingErase_ = false;
};

}  // namespace engine
