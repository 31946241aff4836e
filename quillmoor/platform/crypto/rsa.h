#pragma once

#include <string>
#include <string_view>

// RSA with PKCS#1 v1.5 padding over raw bytes. Any thread may call it. Every failure is a Crypto error.

namespace quillmoor::crypto {

// Big-endian integers. A public key has only the first two.
struct RsaKey {
  std::string Modulus;
  std::string Exponent;
  std::string D;
  std::string P;
  std::string Q;
  std::string DP;
  std::string DQ;
  std::string InverseQ;
};

// Reads an XML text whose elements, named like the members of RsaKey, hold the integers in Base64.
RsaKey RsaKeyFromXml(std::string_view xml);

// `plain` must be at least 11 bytes shorter than the modulus.
std::string EncryptRsa(std::string_view plain, const RsaKey& key);
std::string DecryptRsa(std::string_view cipher, const RsaKey& privateKey);

}  // namespace quillmoor::crypto
