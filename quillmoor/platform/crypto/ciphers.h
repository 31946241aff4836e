#pragma once

#include <string>
#include <string_view>

// Symmetric ciphers over raw bytes. Any thread may call them. A key of the wrong size, bad padding or a failed
// authentication is a Crypto error, whose message never holds a key or data.

namespace quillmoor::crypto {

// The DES key or IV that a password stands for: its first 8 UTF-16 units as ASCII, "?" for any other, padded with
// zeros.
std::string DesBlockFromText(std::string_view password);

// PKCS#7 padding; the key and the IV are 8 bytes each. Only for the file formats that are fixed to it.
std::string EncryptDesCbc(std::string_view plain, std::string_view key, std::string_view iv);
std::string DecryptDesCbc(std::string_view cipher, std::string_view key, std::string_view iv);

// PKCS#7 padding; the key is 16, 24 or 32 bytes. Only for the peers that are fixed to it.
std::string EncryptAesEcb(std::string_view plain, std::string_view key);
std::string DecryptAesEcb(std::string_view cipher, std::string_view key);

// Authenticated encryption under a key of 16, 24 or 32 bytes. The sealed form is a random 12-byte nonce, the ciphertext
// and a 16-byte tag. `context` is not stored, but opening needs the same one.
std::string SealAesGcm(std::string_view plain, std::string_view key, std::string_view context = {});
std::string OpenAesGcm(std::string_view sealed, std::string_view key, std::string_view context = {});

}  // namespace quillmoor::crypto
