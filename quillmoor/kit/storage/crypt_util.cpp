/*
 * Encrypts, digests and signs texts, and decrypts what the ciphers made. Ciphertext travels as
 * Base64, and decrypted bytes pass through ToValidUtf8 before a caller sees them. The DES pair
 * also unscrambles its IV from the current settings at each call, so a text opens only under
 * settings that give the same IV as when it was written.
 */
#include "quillmoor/kit/storage/crypt_util.h"

#include "quillmoor/kit/settings.h"
#include "quillmoor/platform/base/encoding.h"
#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/crypto/ciphers.h"
#include "quillmoor/platform/crypto/digest.h"

namespace quillmoor::kit {
namespace {

// An empty ScramblerPassword makes this throw InvalidArgument. Encrypt lets that out, while
// Decrypt calls this inside its try and reports it as a Crypto error.
std::string FileIv() {
  const auto settings = Settings::Current();
  return crypto::DesBlockFromText(XorCrypt::Decrypt(settings->ScrambledIvText, settings->ScramblerPassword));
}

}  // namespace

std::string EncryptHandler::Encrypt(std::string_view text, std::string_view password) {
  if (text.empty()) return "";
  return ToBase64(crypto::EncryptDesCbc(text, crypto::DesBlockFromText(password), FileIv()));
}

std::string EncryptHandler::Decrypt(std::string_view text, std::string_view password) {
  if (text.empty()) return "";
  try {
    const auto plain = crypto::DecryptDesCbc(FromBase64(text), crypto::DesBlockFromText(password), FileIv());
    return ToValidUtf8(WithoutBom(plain));
  } catch (const Error&) {
    throw Error(ErrorKind::Crypto, "密钥错误,数据包解密失败.", std::current_exception());
  }
}

std::string XorCrypt::Encrypt(std::string_view text, std::string_view password) {
  return ToValidUtf8(Scramble(text, password));
}

std::string XorCrypt::Scramble(std::string_view bytes, std::string_view password) {
  // An empty mask would make the modulo below divide by zero.
  if (password.empty()) throw Error(ErrorKind::InvalidArgument, "The scrambler's password is empty.");
  const auto mask = ToUtf16(password);
  std::string scrambled(bytes);
  // The position term repeats every 15 bytes, and the cast keeps the low byte of a UTF-16 unit.
  // With the password " !", byte 3 gets 0x21 ^ 3 * 3 = 0x28, which turns 'a' (0x61) into 'I'
  // (0x49).
  for (std::size_t i = 0; i < scrambled.size(); ++i) {
    scrambled[i] ^= static_cast<char>(mask[i % mask.size()] ^ (i % 15 * (i % 5)));
  }
  return scrambled;
}

std::string CryptUtil::DecryptAES(std::string_view text, std::string_view password) {
  return ToValidUtf8(crypto::DecryptAesEcb(FromBase64(text), password));
}

std::string CryptUtil::DecryptAESBase64URL(std::string_view text, std::string_view password) {
  return DecryptAES(ConvertBase64URL2Base64(text), password);
}

std::string CryptUtil::ConvertBase64URL2Base64(std::string_view text) {
  // Base64 comes in groups of four, so 22 characters get two '=' and 5 get three.
  auto standard = ReplaceAll(ReplaceAll(text, "-", "+"), "_", "/");
  while (standard.size() % 4 != 0) standard += '=';
  return standard;
}

std::optional<std::string> CryptUtil::DecodeBase64(std::string_view text) {
  if (text.empty()) {
    LogError("输入字符串为空或null。");
    return std::nullopt;
  }
  const auto bytes = TryFromBase64(text);
  if (!bytes) {
    LogError("输入的字符串不是有效的Base64格式。");
    return std::nullopt;
  }
  return ToValidUtf8(*bytes);
}

std::string CryptUtil::GetMD5(std::string_view text) {
  return ToLowerHex(crypto::Md5(text));
}

std::string CryptUtil::GetSHA256(std::string_view text) {
  return ToUpperHex(crypto::Sha256(text));
}

std::string CryptUtil::GetSignDefault(const std::vector<std::pair<std::string, std::string>>& parameters,
                                      std::string_view secretKey) {
  std::string text;
  // The last pair keeps its '&' too, so the secret's digest follows directly after it.
  for (const auto& [key, value] : parameters) text += fmt::format("{}={}&", key, value);
  return GetMD5(text + GetMD5(secretKey));
}

}  // namespace quillmoor::kit
