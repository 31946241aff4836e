// The C++ runtime counts an exception's owners in code that the thread sanitizer cannot see, so the last owner's
// destruction looks like a race with every earlier reader. The same holds for the message of an error, which its copies
// share. Linked into the tsan preset only, these wrappers put a lock that the sanitizer does see around the places
// where those counts drop.

#include <mutex>

namespace {

std::recursive_mutex& OwnerCountLock() {
  static auto* const lock = new std::recursive_mutex;
  return *lock;
}

}  // namespace

extern "C" {

void __real___cxa_end_catch();
void __real__ZNSt15__exception_ptr13exception_ptr10_M_releaseEv(void* pointer);
void __real__ZNSt13runtime_errorD2Ev(void* error);

void __wrap___cxa_end_catch() {
  const std::lock_guard lock(OwnerCountLock());
  __real___cxa_end_catch();
}

void __wrap__ZNSt15__exception_ptr13exception_ptr10_M_releaseEv(void* pointer) {
  const std::lock_guard lock(OwnerCountLock());
  __real__ZNSt15__exception_ptr13exception_ptr10_M_releaseEv(pointer);
}

void __wrap__ZNSt13runtime_errorD2Ev(void* error) {
  const std::lock_guard lock(OwnerCountLock());
  __real__ZNSt13runtime_errorD2Ev(error);
}
}
