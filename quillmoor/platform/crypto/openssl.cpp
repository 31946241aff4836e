#include "quillmoor/platform/crypto/openssl.h"

#include <utility>

#include <openssl/err.h>

namespace quillmoor::crypto::detail {

void Require(bool succeeded, const char* failure) {
  if (succeeded) return;
  // Left in the thread's queue, the reasons would be taken for those of its next TLS call.
  ERR_clear_error();
  throw Error(ErrorKind::Crypto, failure);
}

int SizeOf(std::string_view bytes) {
  Require(std::in_range<int>(bytes.size()), "Too much data for one cipher call.");
  return static_cast<int>(bytes.size());
}

}  // namespace quillmoor::crypto::detail
