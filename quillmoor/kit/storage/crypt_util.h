#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Ciphers and digests over text. Any thread may call these.

namespace quillmoor::kit {

// The cipher of the kit's files: Base64 of DES-CBC, keyed by the first 8 characters of the password and with the IV
// text of the settings. No text gives no text.
class EncryptHandler {
 public:
  static std::string Encrypt(std::string_view text, std::string_view password);

  // Every failure is the same Crypto error.
  static std::string Decrypt(std::string_view text, std::string_view password);
};

// Scrambles a text so that it does not show in a dump. It is its own inverse for ASCII, and throws an InvalidArgument
// error for an empty password.
class XorCrypt {
 public:
  static std::string Encrypt(std::string_view text, std::string_view password);
  static std::string Decrypt(std::string_view text, std::string_view password) { return Encrypt(text, password); }

  // The same on raw bytes, where it is always its own inverse.
  static std::string Scramble(std::string_view bytes, std::string_view password);
};

class CryptUtil {
 public:
  static constexpr auto EncryptDES = EncryptHandler::Encrypt;
  static constexpr auto DecryptDES = EncryptHandler::Decrypt;
  static constexpr auto EncryptXor = XorCrypt::Encrypt;
  static constexpr auto DecryptXor = XorCrypt::Decrypt;

  // AES-ECB under a password of 16, 24 or 32 bytes. These throw for bad Base64 and for a wrong key.
  static std::string DecryptAES(std::string_view text, std::string_view password);
  static std::string DecryptAESBase64URL(std::string_view text, std::string_view password);

  static std::string ConvertBase64URL2Base64(std::string_view text);

  // Absent, after an error line, for empty or malformed input.
  static std::optional<std::string> DecodeBase64(std::string_view text);

  // Hexadecimal: the first in lower case, the second in upper case.
  static std::string GetMD5(std::string_view text);
  static std::string GetSHA256(std::string_view text);

  // A request's signature over its parameters, in the order given.
  static std::string GetSignDefault(const std::vector<std::pair<std::string, std::string>>& parameters,
                                    std::string_view secretKey);
};

}  // namespace quillmoor::kit
