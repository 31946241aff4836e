#include "quillmoor/platform/base/app_static.h"

#include <mutex>
#include <utility>

namespace quillmoor {
namespace {

// Recursive, because one value's constructor may use another.
std::recursive_mutex creationMutex;
detail::AppStaticBase* latest = nullptr;

}  // namespace

void* detail::AppStaticBase::Create(void* (*make)(), void (*destroy)(void*)) {
  const std::lock_guard lock(creationMutex);
  if (_value) return _value;
  void* const made = make();
  if (_value) {
    // The constructor has led back here, say through a listener of the log, and that value is already in use.
    destroy(made);
  } else {
    _value = made;
    _destroy = destroy;
    _earlier = std::exchange(latest, this);
  }
  return _value;
}

void ResetAppStatics() {
  std::unique_lock lock(creationMutex);
  while (auto* const entry = latest) {
    latest = entry->_earlier;
    void* const value = entry->_value.exchange(nullptr);
    const auto destroy = entry->_destroy;
    // A destructor may join a thread, or bring another static back to life.
    lock.unlock();
    destroy(value);
    lock.lock();
  }
}

}  // namespace quillmoor
