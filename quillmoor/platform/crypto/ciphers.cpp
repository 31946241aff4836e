/*
 * Encrypts and decrypts whole in-memory messages through OpenSSL's EVP interface. Each public
 * function picks an algorithm, builds one Cipher for one message and returns what Run gives, with
 * AES-GCM adding a nonce in front and a tag behind. The order of calls on a Cipher matters: the
 * context goes in before the data, an expected tag is set before Run when opening, and a tag can
 * be read only after Run when sealing.
 */
#include "quillmoor/platform/crypto/ciphers.h"

#include <fmt/core.h>
#include <openssl/evp.h>

#include "quillmoor/platform/base/action.h"
#include "quillmoor/platform/base/random.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/crypto/openssl.h"

namespace quillmoor::crypto {
namespace {

using namespace detail;

constexpr std::size_t kDesBlockSize = 8;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;

enum class Direction { Decrypt, Encrypt };

// One message through one cipher. Freeing the context wipes its copy of the key.
class Cipher {
 public:
  Cipher(const EVP_CIPHER* algorithm, Direction direction, std::string_view key, std::string_view iv) {
    // OpenSSL gets bare pointers and reads as many bytes as the algorithm needs, so a short key or
    // IV would be read past its end. ECB has an IV length of 0, which the empty IV of its callers
    // meets.
    Require(SizeOf(key) == EVP_CIPHER_get_key_length(algorithm) && SizeOf(iv) == EVP_CIPHER_get_iv_length(algorithm),
            "The key or the IV has the wrong size.");
    Check(_context &&
          EVP_CipherInit(_context.get(), algorithm, BytesOf(key), BytesOf(iv), direction == Direction::Encrypt));
  }

  void Authenticate(std::string_view context) {
    int ignored = 0;
    // A null output pointer tells OpenSSL that these bytes are authenticated but not encrypted.
    if (!context.empty()) Check(EVP_CipherUpdate(_context.get(), nullptr, &ignored, BytesOf(context), SizeOf(context)));
  }

  std::string Run(std::string_view input) {
    // Padding can add up to a block: with DES, 11 bytes become 16 and 16 become 24.
    std::string output(input.size() + EVP_MAX_BLOCK_LENGTH, '\0');
    int body = 0;
    int tail = 0;
    Check(EVP_CipherUpdate(_context.get(), WritableBytesOf(output), &body, BytesOf(input), SizeOf(input)));
    // Block ciphers check and strip their padding here. GCM compares the tag here, so the
    // plaintext already in `output` is returned only when the tag matches.
    Require(EVP_CipherFinal(_context.get(), WritableBytesOf(output) + body, &tail),
            "The key is wrong or the data is damaged.");
    // Decrypting 16 bytes of DES that hold 11 gives a body of 8 and a tail of 3.
    output.resize(static_cast<std::size_t>(body) + tail);
    return output;
  }

  std::string Tag() {
    std::string tag(kTagSize, '\0');
    Check(EVP_CIPHER_CTX_ctrl(_context.get(), EVP_CTRL_AEAD_GET_TAG, SizeOf(tag), tag.data()) > 0);
    return tag;
  }

  void ExpectTag(std::string tag) {
    Check(EVP_CIPHER_CTX_ctrl(_context.get(), EVP_CTRL_AEAD_SET_TAG, SizeOf(tag), tag.data()) > 0);
  }

 private:
  static void Check(bool succeeded) { Require(succeeded, "The cipher failed."); }

  Owned<EVP_CIPHER_CTX, EVP_CIPHER_CTX_free> _context{EVP_CIPHER_CTX_new()};
};

// Triple DES with one key three times is single DES, and needs no legacy provider.
std::string RunDes(Direction direction, std::string_view input, std::string_view key, std::string_view iv) {
  // An 8-byte key gives the 24 bytes that the algorithm wants; one of 7 gives 21, which Cipher
  // refuses.
  auto tripled = fmt::format("{0}{0}{0}", key);
  const ScopeExit wipe([&] { OPENSSL_cleanse(tripled.data(), tripled.size()); });
  return Cipher(EVP_des_ede3_cbc(), direction, tripled, iv).Run(input);
}

// Any size but 16 and 24 falls through to the 256-bit cipher, where Cipher refuses all but 32
// bytes. AesGcm does the same.
const EVP_CIPHER* AesEcb(std::string_view key) {
  return key.size() == 16 ? EVP_aes_128_ecb() : key.size() == 24 ? EVP_aes_192_ecb() : EVP_aes_256_ecb();
}

const EVP_CIPHER* AesGcm(std::string_view key) {
  return key.size() == 16 ? EVP_aes_128_gcm() : key.size() == 24 ? EVP_aes_192_gcm() : EVP_aes_256_gcm();
}

}  // namespace

std::string DesBlockFromText(std::string_view password) {
  std::string block;
  for (const char16_t unit : ToUtf16(password)) block += unit < 0x80 ? static_cast<char>(unit) : '?';
  // Cuts a longer text and fills a shorter one: "abc" becomes three letters and five zero bytes.
  block.resize(kDesBlockSize);
  return block;
}

std::string EncryptDesCbc(std::string_view plain, std::string_view key, std::string_view iv) {
  return RunDes(Direction::Encrypt, plain, key, iv);
}

std::string DecryptDesCbc(std::string_view cipher, std::string_view key, std::string_view iv) {
  return RunDes(Direction::Decrypt, cipher, key, iv);
}

std::string EncryptAesEcb(std::string_view plain, std::string_view key) {
  return Cipher(AesEcb(key), Direction::Encrypt, key, {}).Run(plain);
}

std::string DecryptAesEcb(std::string_view cipher, std::string_view key) {
  return Cipher(AesEcb(key), Direction::Decrypt, key, {}).Run(cipher);
}

std::string SealAesGcm(std::string_view plain, std::string_view key, std::string_view context) {
  // GCM must not see the same nonce twice under one key, so each message draws a new one.
  auto sealed = RandomBytes(kNonceSize);
  Cipher cipher(AesGcm(key), Direction::Encrypt, key, sealed);
  cipher.Authenticate(context);
  sealed += cipher.Run(plain);
  // The tag covers the whole message and exists only once Run has finished. Five bytes of
  // plaintext end up as 12 + 5 + 16 = 33.
  return sealed + cipher.Tag();
}

std::string OpenAesGcm(std::string_view sealed, std::string_view key, std::string_view context) {
  // Keeps the subtractions below from wrapping around. Exactly 28 bytes is a sealed empty message.
  Require(sealed.size() >= kNonceSize + kTagSize, "The sealed data is too short.");
  Cipher cipher(AesGcm(key), Direction::Decrypt, key, sealed.substr(0, kNonceSize));
  cipher.Authenticate(context);
  cipher.ExpectTag(std::string(sealed.substr(sealed.size() - kTagSize)));
  return cipher.Run(sealed.substr(kNonceSize, sealed.size() - kNonceSize - kTagSize));
}

}  // namespace quillmoor::crypto
