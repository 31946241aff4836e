/*
 * Computes repeated MD5 digests and a table-driven 32-bit hash. Each further MD5 round runs over
 * the 16 raw bytes of the last digest, and the text form is made only at the end. Both StringHash
 * overloads share one loop, so an ASCII text and its bytes give the same hash.
 */
#include "quillmoor/kit/storage/hashes.h"

#include <array>
#include <utility>

#include "quillmoor/platform/base/encoding.h"
#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/base/files.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/crypto/digest.h"

namespace quillmoor::kit {
namespace {

// Built from the top bit down, so entry 1 is kPolynomial itself, while HashUnits shifts the other
// way. Changing either alone changes the results.
constexpr auto kHashTable = [] {
  constexpr std::uint32_t kPolynomial = 0x04C11DB7;
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t index = 0; index < table.size(); ++index) {
    auto entry = index << 24;
    for (int bit = 0; bit < 8; ++bit) entry = entry << 1 ^ (entry >> 31 ? kPolynomial : 0);
    table[index] = entry;
  }
  return table;
}();

template <class Units>
std::uint32_t HashUnits(const Units& units) {
  std::uint32_t hash = 0;
  // Only the low byte of a unit counts: U+4F60 enters as 0x60.
  for (const std::uint32_t unit : units) hash = kHashTable[(hash ^ unit) & 0xFF] ^ hash >> 8;
  return hash;
}

std::string RepeatedMd5(std::string_view input, int times) {
  std::string bytes(input);
  for (; times > 0; --times) bytes = crypto::Md5(bytes);
  return bytes;
}

}  // namespace

std::string MD5::GetHashFromBytes(std::string_view bytes, int hashTime) {
  return fmt::format("{:0>32}", ToLowerHex(RepeatedMd5(bytes, hashTime)));
}

std::string MD5::GetHashFromFile(const std::string& path, int hashTime) {
  if (!FileExists(path)) return "";
  if (hashTime <= 0) return GetHashFromBytes(ReadFileBytes(path), 0);
  // Md5OfFile is already the first round.
  return GetHashFromBytes(crypto::Md5OfFile(path), hashTime - 1);
}

std::string MD5::GetBase64HashFromBytes(std::string_view bytes, int hashTime, int padLeft) {
  const auto text = ToBase64(RepeatedMd5(bytes, hashTime));
  // A plain comparison would convert a negative padLeft to unsigned. Removing exactly all
  // characters is allowed and gives an empty text.
  if (padLeft < 0 || std::cmp_greater(padLeft, text.size())) {
    throw Error(ErrorKind::OutOfRange, fmt::format("Cannot remove {} of {} characters.", padLeft, text.size()));
  }
  return text.substr(0, text.size() - padLeft);
}

std::uint32_t StringHash::Hash(std::string_view text) {
  return HashUnits(ToUtf16(text));
}

std::uint32_t StringHash::Hash(std::span<const std::uint8_t> bytes) {
  return HashUnits(bytes);
}

}  // namespace quillmoor::kit
