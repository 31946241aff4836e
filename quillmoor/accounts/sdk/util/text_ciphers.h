#pragma once

#include <string>
#include <string_view>

#include "quillmoor/services/libs/singleton.h"

// Interchangeable text ciphers for the game, which supplies every key. Any thread may call them.

namespace quillmoor::accounts {

class ICrypt {
 public:
  using Text = std::string_view;

  virtual ~ICrypt() = default;
  virtual std::string Encrypt(Text content, Text password, Text password2) const = 0;
  virtual std::string Decrypt(Text content, Text password, Text password2) const = 0;
};

// Base64 of DES-CBC. The first 8 characters of the two passwords are the key and the IV.
class DESCrypt final : public ICrypt, public services::Singleton<DESCrypt> {
 public:
  std::string Encrypt(Text cleartext, Text password, Text password2) const override;
  // Every failure is logged and becomes the same Crypto error.
  std::string Decrypt(Text ciphertext, Text password, Text password2) const override;
};

// Base64 of RSA with PKCS#1 v1.5 padding, under a key in XML.
class RSACrypt final : public ICrypt, public services::Singleton<RSACrypt> {
 public:
  std::string Encrypt(Text content, Text xmlPublicKey, Text password2) const override;
  std::string Decrypt(Text content, Text xmlPrivateKey, Text password2) const override;
};

// Its own inverse. The scrambled bytes need not be UTF-8. An empty password is an OutOfRange error.
class XORCrypt final : public ICrypt, public services::Singleton<XORCrypt> {
 public:
  std::string Encrypt(Text clearText, Text password, Text password2) const override;
  std::string Decrypt(Text cypherText, Text password, Text password2) const override {
    return Encrypt(cypherText, password, password2);
  }
};

}  // namespace quillmoor::accounts
