#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace quillmoor {

// Encrypts small secrets under a key that never leaves it. Any thread may call it.
class KeyStore {
 public:
  virtual ~KeyStore() = default;

  // For this run of the app. Without one, a key file in the persistent data folder serves, which only the app may read.
  static void Install(std::shared_ptr<KeyStore> store);

  // A text that is fit to be stored in the open. The empty text stays empty. Throws when the key is not to be had.
  static std::string Protect(std::string_view secret);

  // A text that was never protected comes back as it is, and one that no longer decrypts as the empty text.
  static std::string Unprotect(std::string_view stored);

  // Authenticated encryption. `Open` throws for what this store did not seal.
  virtual std::string Seal(std::string_view plain) = 0;
  virtual std::string Open(std::string_view sealed) = 0;
};

}  // namespace quillmoor
