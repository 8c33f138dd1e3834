#pragma once
#include <functional>
#include <vector>

#include "engine/core/handle.hpp"

namespace engine {

/// Multicast event. Listeners may belong to an owner object; a listener whose owner is gone is skipped
/// (and dropped), so owners that never unsubscribe receive nothing after their destruction.
template <class... Args>
class Event {
 public:
  using Fn = std::function<void(Args...)>;
  /// Returns an id for Remove. Listeners run in subscription order.
  int Add(Fn fn, const Object* owner = nullptr) {
    Listener l;
    l.id = ++nextId_;
    l.fn = std::move(fn);
    l.hasOwner = owner != nullptr;
    if (owner) l.owner = owner->aliveToken();
    listeners_.push_back(std::move(l));
    return nextId_;
  }
  void Remove(int id) {
    for (auto& l : listeners_)
      if (l.id == id) l.removed = true;
  }
  void RemoveAll() {
    for (auto& l : listeners_) l.removed = true;
  }
  void Invoke(Args... args) {
    // Index loop: listeners may subscribe or remove while we run; new ones wait for the next raise.
    const size_t n = listeners_.size();
    ++depth_;
    for (size_t i = 0; i < n && i < listeners_.size(); ++i) {
      if (listeners_[i].removed) continue;
      if (listeners_[i].hasOwner && listeners_[i].owner.expired()) {
        listeners_[i].removed = true;
        continue;
      }
      Fn fn = listeners_[i].fn;  // copy: the listener may remove itself
      fn(args...);
    }
    if (--depth_ == 0) Compact();
  }
  size_t ListenerCount() const {
    size_t c = 0;
    for (auto& l : listeners_)
      if (!l.removed && !(l.hasOwner && l.owner.expired())) ++c;
    return c;
  }

 private:
  struct Listener {
    int id = 0;
    Fn fn;
    bool hasOwner = false;
    std::weak_ptr<char> owner;
    bool removed = false;
  };
  void Compact() {
    std::erase_if(listeners_, [](const Listener& l) { return l.removed; });
  }
  std::vector<Listener> listeners_;
  int nextId_ = 0;
  int depth_ = 0;
};

}  // namespace engine
