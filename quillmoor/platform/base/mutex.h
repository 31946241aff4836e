#pragma once

#include <condition_variable>
#include <mutex>
#include <shared_mutex>

// A mutex that clang's thread-safety analysis understands. Mark what it protects with QM_GUARDED_BY, and functions
// that expect it to be held with QM_REQUIRES.
#define QM_GUARDED_BY(mutex) __attribute__((guarded_by(mutex)))
#define QM_REQUIRES(mutex) __attribute__((requires_capability(mutex)))

namespace quillmoor {

class __attribute__((capability("mutex"))) Mutex {
  friend class Lock;
  std::mutex _mutex;
};

// Holds a mutex until the end of the scope. Never keep one across a co_await.
class __attribute__((scoped_lockable)) Lock {
 public:
  explicit Lock(Mutex& mutex) __attribute__((acquire_capability(mutex))) : _lock(mutex._mutex) {}
  ~Lock() __attribute__((release_capability())) {}

  // Let go of the mutex while waiting. They may wake for no reason, so call them in a loop.
  void Wait(std::condition_variable& signal) { signal.wait(_lock); }
  void WaitFor(std::condition_variable& signal, std::chrono::nanoseconds limit) { signal.wait_for(_lock, limit); }

 private:
  std::unique_lock<std::mutex> _lock;
};

// A mutex that many readers may hold at once, or one writer. The compiler checks it as it checks Mutex: reading what it
// guards needs a ReadLock or a WriteLock, changing it needs a WriteLock.
class __attribute__((capability("mutex"))) SharedMutex {
  friend class ReadLock;
  friend class WriteLock;
  std::shared_mutex _mutex;
};

class __attribute__((scoped_lockable)) ReadLock {
 public:
  explicit ReadLock(SharedMutex& mutex) __attribute__((acquire_shared_capability(mutex))) : _lock(mutex._mutex) {}
  ~ReadLock() __attribute__((release_capability())) {}

 private:
  std::shared_lock<std::shared_mutex> _lock;
};

class __attribute__((scoped_lockable)) WriteLock {
 public:
  explicit WriteLock(SharedMutex& mutex) __attribute__((acquire_capability(mutex))) : _lock(mutex._mutex) {}
  ~WriteLock() __attribute__((release_capability())) {}

 private:
  std::unique_lock<std::shared_mutex> _lock;
};

// A value that any thread may read or replace whole.
template <class T>
class Guarded {
 public:
  Guarded() = default;
  explicit Guarded(T value) : _value(std::move(value)) {}

  T Get() const {
    const Lock lock(_mutex);
    return _value;
  }

  void Set(T value) { Exchange(std::move(value)); }

  T Exchange(T value) {
    const Lock lock(_mutex);
    std::swap(_value, value);
    return value;
  }

  // Calls `use` with the value while holding the lock.
  template <class F>
  auto With(F use) {
    const Lock lock(_mutex);
    return use(_value);
  }

  template <class F>
  auto With(F use) const {
    const Lock lock(_mutex);
    return use(_value);
  }

 private:
  mutable Mutex _mutex;
  T _value QM_GUARDED_BY(_mutex){};
};

}  // namespace quillmoor
