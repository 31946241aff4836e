/*
 * Computes MD5, SHA-1 and SHA-256 through one wrapper around an OpenSSL digest context. A Digest
 * is started by its constructor, takes any number of Add calls, whose pieces count as if joined,
 * and is closed by a single Finish. The functions on strings add everything at once, while the one
 * on files adds each piece as it is read.
 */
#include "quillmoor/platform/crypto/digest.h"

#include <openssl/evp.h>

#include "quillmoor/platform/base/files.h"
#include "quillmoor/platform/crypto/openssl.h"

namespace quillmoor::crypto {
namespace {

using namespace detail;

class Digest {
 public:
  explicit Digest(const EVP_MD* algorithm) { Check(_context && EVP_DigestInit(_context.get(), algorithm)); }

  Digest& Add(std::string_view bytes) {
    Check(EVP_DigestUpdate(_context.get(), bytes.data(), bytes.size()));
    return *this;
  }

  std::string Finish() {
    // The algorithm sets the length: 16 bytes for MD5, 20 for SHA-1, 32 for SHA-256.
    std::string digest(EVP_MD_CTX_get_size(_context.get()), '\0');
    Check(EVP_DigestFinal(_context.get(), WritableBytesOf(digest), nullptr));
    return digest;
  }

 private:
  static void Check(bool succeeded) { Require(succeeded, "The digest could not be computed."); }

  Owned<EVP_MD_CTX, EVP_MD_CTX_free> _context{EVP_MD_CTX_new()};
};

}  // namespace

std::string Md5(std::string_view bytes) {
  return Digest(EVP_md5()).Add(bytes).Finish();
}

std::string Sha1(std::string_view bytes) {
  return Digest(EVP_sha1()).Add(bytes).Finish();
}

std::string Sha256(std::string_view bytes) {
  return Digest(EVP_sha256()).Add(bytes).Finish();
}

std::string Md5OfFile(const std::filesystem::path& path) {
  Digest digest(EVP_md5());
  ReadFileInPieces(path, [&](std::string_view piece) { digest.Add(piece); });
  return digest.Finish();
}

}  // namespace quillmoor::crypto
