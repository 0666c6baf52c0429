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
#include <vector>

namespace engine {

template <class... Args>
class EventChannel {
 public:
  template <auto Method, class T>
  void AddListener(T& object) {
    listeners_.push_back({&object, &Thunk<Method, T>, nullptr});
  }
  void AddListener(void (*function)(Args...)) { listeners_.push_back({nullptr, nullptr, function}); }

  // Removes the earliest matching listener; nothing happens when there is none.
  template <auto Method, class T>
  void RemoveListener(T& object) {
    Remove({&object, &Thunk<Method, T>, nullptr});
  }
  void RemoveListener(void (*function)(Args...)) { Remove({nullptr, nullptr, function}); }

  void Invoke(Args... args) {
    const std::vector<Listener> snapshot = listeners_;
    for (const Listener& l : snapshot) {
      if (l.function)
        l.function(args...);
      else
        l.thunk(l.object, args...);
    }
  }

  std::size_t ListenerCount() const { return listeners_.size(); }
  void RemoveAllListeners() { listeners_.clear(); }

 private:
  struct Listener {
    void* object;
    void (*thunk)(void*, Args...);
    void (*function)(Args...);
    bool operator==(const Listener&) const = default;
  };

  template <auto Method, class T>
  static void Thunk(void* object, Args... args) {
    (static_cast<T*>(object)->*Method)(args...);
  }

  void Remove(const Listener& key) {
    auto it = std::find(listeners_.begin(), listeners_.end(), key);
    if (it != listeners_.end()) listeners_.erase(it);
  }

  std::vector<Listener> listeners_;
};

}  // namespace engine
