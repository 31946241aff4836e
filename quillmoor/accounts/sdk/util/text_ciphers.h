#pragma once

#include <string>
#include <string_view>

#include "quillmoor/services/facades/singleton.h"

// Interchangeable text ciphers for the game, which supplies every key. Any thread may call them.

namespace quillmoor::accounts {

class ICrypt {
 public:
  virtual ~ICrypt() = default;
  virtual std::string Encrypt(std::string_view content, std::string_view password,
                              std::string_view password2) const = 0;
  virtual std::string Decrypt(std::string_view content, std::string_view password,
                              std::string_view password2) const = 0;
};

// Base64 of DES-CBC. The first 8 characters of the two passwords are the key and the IV.
class DESCrypt final : public ICrypt, public services::Singleton<DESCrypt> {
 public:
  std::string Encrypt(std::string_view cleartext, std::string_view password, std::string_view password2) const override;
  // Every failure is logged and becomes the same Crypto error.
  std::string Decrypt(std::string_view ciphertext, std::string_view password,
                      std::string_view password2) const override;
};

// Base64 of RSA with PKCS#1 v1.5 padding, under a key in XML.
class RSACrypt final : public ICrypt, public services::Singleton<RSACrypt> {
 public:
  std::string Encrypt(std::string_view content, std::string_view xmlPublicKey,
                      std::string_view password2) const override;
  std::string Decrypt(std::string_view content, std::string_view xmlPrivateKey,
                      std::string_view password2) const override;
};

// Its own inverse. The scrambled bytes need not be UTF-8. An empty password is an OutOfRange error.
class XORCrypt final : public ICrypt, public services::Singleton<XORCrypt> {
 public:
  std::string Encrypt(std::string_view clearText, std::string_view password, std::string_view password2) const override;
  std::string Decrypt(std::string_view cypherText, std::string_view password,
                      std::string_view password2) const override {
    return Encrypt(cypherText, password, password2);
  }
};

}  // namespace quillmoor::accounts
