#pragma once

#include <atomic>

namespace quillmoor {

// Destroys every AppStatic's value, the latest made first. No other thread may be using one.
void ResetAppStatics();

namespace detail {

class AppStaticBase {
 protected:
  void* Get(void* (*make)(), void (*destroy)(void*)) {
    void* value = _value.load(std::memory_order_acquire);
    return value ? value : Create(make, destroy);
  }

 private:
  friend void quillmoor::ResetAppStatics();
  void* Create(void* (*make)(), void (*destroy)(void*));

  std::atomic<void*> _value = nullptr;
  void (*_destroy)(void*) = nullptr;
  AppStaticBase* _earlier = nullptr;
};

}  // namespace detail

// Process-wide state that lasts for one run of the app: a T is made at first use, by any thread, and destroyed when the
// engine shuts down, so that the next run in the same process starts afresh. Declare it with static storage; a T that
// several threads use brings its own lock.
template <class T>
class AppStatic : detail::AppStaticBase {
 public:
  T& operator*() { return *operator->(); }
  T* operator->() {
    return static_cast<T*>(Get([]() -> void* { return new T(); }, [](void* value) { delete static_cast<T*>(value); }));
  }
};

}  // namespace quillmoor
