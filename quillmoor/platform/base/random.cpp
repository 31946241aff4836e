/*
 * Fills a string with random bytes from the system, piece by piece, and throws if a piece fails.
 */
#include "quillmoor/platform/base/random.h"

#include <algorithm>

#include <unistd.h>

#include "quillmoor/platform/base/error.h"

namespace quillmoor {

std::string RandomBytes(std::size_t count) {
  constexpr std::size_t kMostPerCall = 256;
  std::string bytes(count, '\0');
  // getentropy refuses more than 256 bytes a call, so 600 are fetched as 256, 256 and 88.
  for (std::size_t filled = 0; filled < count; filled += kMostPerCall) {
    if (getentropy(bytes.data() + filled, std::min(kMostPerCall, count - filled)) != 0) {
      throw Error(ErrorKind::Crypto, "The system has no random bytes to give.");
    }
  }
  return bytes;
}

}  // namespace quillmoor
