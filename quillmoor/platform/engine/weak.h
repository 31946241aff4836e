#pragma once

#include <atomic>
#include <concepts>
#include <memory>

namespace quillmoor {

// The base of what a Weak can point to.
class Watched {
 public:
  Watched() = default;
  Watched(const Watched&) = delete;
  Watched& operator=(const Watched&) = delete;

  bool IsAlive() const { return *_alive; }

 protected:
  ~Watched() { Expire(); }
  void Expire() { *_alive = false; }

 private:
  template <class T>
  friend class Weak;

  const std::shared_ptr<std::atomic<bool>> _alive = std::make_shared<std::atomic<bool>>(true);
};

namespace detail {

[[noreturn]] void ThrowExpired();

}  // namespace detail

// A handle to a scene object or component that reads as absent once that is destroyed. Any thread may copy and test
// one; only the main thread may follow it. Following an absent handle throws.
template <class T>
class Weak {
 public:
  Weak() = default;
  Weak(T* target) : _target(target), _alive(target ? static_cast<const Watched*>(target)->_alive : nullptr) {}

  template <class U>
    requires std::convertible_to<U*, T*>
  Weak(const Weak<U>& other) : _target(other.Get()), _alive(other._alive) {}

  T* Get() const { return _alive && *_alive ? _target : nullptr; }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Weak& other) const { return Get() == other.Get(); }

  T& operator*() const { return *operator->(); }
  T* operator->() const {
    if (!Get()) detail::ThrowExpired();
    return _target;
  }

 private:
  template <class U>
  friend class Weak;

  T* _target = nullptr;
  std::shared_ptr<const std::atomic<bool>> _alive;
};

}  // namespace quillmoor
