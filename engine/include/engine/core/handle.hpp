#pragma once
#include <cstdint>
#include <memory>
#include <type_traits>

namespace engine {

/// Base of everything a weak reference can point at: the alive token dies with the object.
class Object {
 public:
  Object() : alive_(std::make_shared<char>(1)), instanceId_(NextInstanceIdInternal()) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;
  const std::shared_ptr<char>& aliveToken() const { return alive_; }
  /// Stable for the object's life and never reused in this process (0 is never an id).
  std::uint64_t instanceId() const { return instanceId_; }

 protected:
  /// Engine-internal: the object is gone for every weak reference, even before its memory is freed.
  void KillTokenInternal() { alive_.reset(); }

 private:
  static std::uint64_t NextInstanceIdInternal();
  std::shared_ptr<char> alive_;
  std::uint64_t instanceId_;
};

/// Weak reference to an engine object. Reads as empty once the target is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p) {  // NOLINT: implicit by design, like a pointer
    if (p) alive_ = static_cast<const Object*>(p)->aliveToken();
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  T* get() const { return alive_.expired() ? nullptr : ptr_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { *this = Ref(); }
  /// The pointer this reference was made from, alive or not (identity only, never dereference).
  const T* rawInternal() const { return ptr_; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<char> alive_;
};

}  // namespace engine
