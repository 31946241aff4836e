#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "quillmoor/platform/base/error.h"

// What this folder's sources share in calling OpenSSL.

namespace quillmoor::crypto::detail {

// Owns an object that `Free` releases.
template <class T, void (*Free)(T*)>
struct Release {
  void operator()(T* object) const { Free(object); }
};
template <class T, void (*Free)(T*)>
using Owned = std::unique_ptr<T, Release<T, Free>>;

// Throws a Crypto error unless `succeeded`.
void Require(bool succeeded, const char* failure);

inline const unsigned char* BytesOf(std::string_view bytes) {
  return reinterpret_cast<const unsigned char*>(bytes.data());
}
inline unsigned char* WritableBytesOf(std::string& bytes) {
  return reinterpret_cast<unsigned char*>(bytes.data());
}

// OpenSSL counts bytes in an int.
int SizeOf(std::string_view bytes);

}  // namespace quillmoor::crypto::detail
