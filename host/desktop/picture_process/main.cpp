// The desktop's decoding process: see DecodePictureInEnvelope.

#include "host/desktop/decoding_process.h"

// A sanitizer's allocator gives null when the envelope is reached, as the system's does, keeps nothing freed back from
// the next decode, and leaves leaks in the codec libraries to the game's own runs.
extern "C" const char* __asan_default_options() {
  return "allocator_may_return_null=1:quarantine_size_mb=0:detect_leaks=0";
}

extern "C" const char* __tsan_default_options() {
  return "allocator_may_return_null=1";
}

int main() {
  return quillmoor::host::ServePictureDecodes();
}
