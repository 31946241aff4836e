#include "quillmoor/accounts/sdk/util/text_ciphers.h"

#include "quillmoor/kit/storage/crypt_util.h"
#include "quillmoor/platform/base/encoding.h"
#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/crypto/ciphers.h"
#include "quillmoor/platform/crypto/rsa.h"
#include "quillmoor/services/facades/log_helper.h"

namespace quillmoor::accounts {

using crypto::DesBlockFromText;

std::string DESCrypt::Encrypt(std::string_view cleartext, std::string_view password, std::string_view password2) const {
  return ToBase64(crypto::EncryptDesCbc(cleartext, DesBlockFromText(password), DesBlockFromText(password2)));
}

std::string DESCrypt::Decrypt(std::string_view ciphertext, std::string_view password,
                              std::string_view password2) const {
  if (ciphertext.empty()) return "";
  try {
    const auto plain =
        crypto::DecryptDesCbc(FromBase64(ciphertext), DesBlockFromText(password), DesBlockFromText(password2));
    return ToValidUtf8(WithoutBom(plain));
  } catch (const Error& error) {
    services::LogHelper::Instance().LogError(std::string("Decrypt err ") + error.what());
    throw Error(ErrorKind::Crypto, "密钥错误,数据包解密失败.", std::current_exception());
  }
}

std::string RSACrypt::Encrypt(std::string_view content, std::string_view xmlPublicKey,
                              std::string_view /*password2*/) const {
  return ToBase64(crypto::EncryptRsa(content, crypto::RsaKeyFromXml(xmlPublicKey)));
}

std::string RSACrypt::Decrypt(std::string_view content, std::string_view xmlPrivateKey,
                              std::string_view /*password2*/) const {
  return ToValidUtf8(crypto::DecryptRsa(FromBase64(content), crypto::RsaKeyFromXml(xmlPrivateKey)));
}

std::string XORCrypt::Encrypt(std::string_view clearText, std::string_view password,
                              std::string_view /*password2*/) const {
  if (clearText.empty()) return "";
  if (password.empty()) throw Error(ErrorKind::OutOfRange, "The password is empty.");
  return kit::XorCrypt::Scramble(clearText, password);
}

}  // namespace quillmoor::accounts
