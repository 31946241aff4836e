/*
 * Tests the digests, the block ciphers, AES-GCM and RSA in two ways: results must equal fixed
 * values or survive a round trip, and bad input must raise a Crypto error, which IsRefused checks
 * by its kind. Sealing and RSA encryption are random, so their tests compare what comes back and
 * not the ciphertext.
 */
#include <gmock/gmock.h>

#include "quillmoor/platform/base/encoding.h"
#include "quillmoor/platform/base/random.h"
#include "quillmoor/platform/crypto/ciphers.h"
#include "quillmoor/platform/crypto/digest.h"
#include "quillmoor/platform/crypto/rsa.h"
#include "testing/platform/rsa_key.h"
#include "testing/platform/wait.h"

// The fixed ciphertexts were made with the openssl command.

namespace quillmoor::crypto {
namespace {

constexpr std::string_view kAesKey = "0123456789abcdef";

bool IsRefused(const std::function<void()>& work) {
  return test::KindThrownBy(work) == ErrorKind::Crypto;
}

TEST(Digests, MatchThePublishedValues) {
  EXPECT_EQ(ToLowerHex(Md5("abc")), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(ToUpperHex(Sha1("abc")), "A9993E364706816ABA3E25717850C26C9CD0D89D");
  EXPECT_EQ(Sha256({}), TryFromHex("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
}

TEST(BlockCiphers, AgreeWithOtherTools) {
  const auto des = FromBase64("ty0NyelDOwNz+5xzc+7k0Q==");
  EXPECT_EQ(EncryptDesCbc("hello world", "12345678", "abcdefgh"), des);
  EXPECT_EQ(DecryptDesCbc(des, "12345678", "abcdefgh"), "hello world");
  const auto aes = FromBase64("Z0x+8454yr2c7JwSWCOmOQ==");
  EXPECT_EQ(EncryptAesEcb("hello", kAesKey), aes);
  EXPECT_EQ(DecryptAesEcb(aes, kAesKey), "hello");

  // With fixed inputs the wrong key ends in bad padding on every run, so chance plays no part.
  EXPECT_TRUE(IsRefused([&] { DecryptDesCbc(des, "87654321", "abcdefgh"); }));
  // Fifteen bytes are not a whole number of DES blocks.
  EXPECT_TRUE(IsRefused([&] { DecryptDesCbc(des.substr(1), "12345678", "abcdefgh"); }));
  EXPECT_TRUE(IsRefused([&] { EncryptDesCbc("x", "12345678", "short"); }));
  EXPECT_TRUE(IsRefused([&] { DecryptAesEcb(aes, "short"); }));
  // The emoji is two UTF-16 units and so gives two of the three marks. The explicit length keeps
  // the zeros, at which the literal would otherwise end.
  EXPECT_EQ(DesBlockFromText("k中😀y"), std::string("k???y\0\0\0", 8));
}

TEST(AesGcm, OpensOnlyWhatWasSealedUntouched) {
  const auto key = RandomBytes(32);
  const auto sealed = SealAesGcm("token", key, "session");
  EXPECT_EQ(OpenAesGcm(sealed, key, "session"), "token");
  EXPECT_EQ(OpenAesGcm(SealAesGcm({}, key), key), "");
  EXPECT_NE(SealAesGcm("token", key, "session"), sealed);

  EXPECT_TRUE(IsRefused([&] { OpenAesGcm(sealed, key, "password"); }));
  EXPECT_TRUE(IsRefused([&] { OpenAesGcm(sealed, RandomBytes(32), "session"); }));
  // Flips one bit in each byte of the nonce, the ciphertext and the tag, and also cuts the data at
  // each length. Of its 33 bytes, cuts below 28 fail the size check and the longer ones fail the
  // tag.
  for (std::size_t at = 0; at < sealed.size(); ++at) {
    auto altered = sealed;
    altered[at] ^= 1;
    EXPECT_TRUE(IsRefused([&] { OpenAesGcm(altered, key, "session"); })) << at;
    EXPECT_TRUE(IsRefused([&] { OpenAesGcm(sealed.substr(0, at), key, "session"); })) << at;
  }
}

TEST(Rsa, WorksWithKeysGivenAsXml) {
  const auto publicKey = RsaKeyFromXml("<Key>" + test::kRsaPublicPart + "</Key>");
  const auto privateKey = RsaKeyFromXml("<Key>" + test::kRsaPublicPart + test::kRsaPrivatePart + "</Key>");
  const auto hello =
      FromBase64("eWjXowsFojXUlsK1TMKPMgaNE94ZE88LeXN2LSZFRbyajTu6DhZ5w6KWhTLHl4Zp94QvRN3K8PTq8QUO9+0H1g==");
  EXPECT_EQ(DecryptRsa(hello, privateKey), "hello");
  EXPECT_EQ(DecryptRsa(EncryptRsa("你好", publicKey), privateKey), "你好");

  // The modulus is 64 bytes long, as is the ciphertext above, so 64 - 11 = 53 bytes is the most
  // that fits.
  EXPECT_TRUE(IsRefused([&] { EncryptRsa(std::string(54, 'x'), publicKey); }));
  EXPECT_TRUE(IsRefused([&] { DecryptRsa(hello, publicKey); }));
  EXPECT_TRUE(IsRefused([&] { RsaKeyFromXml(test::kRsaPrivatePart); }));
}

}  // namespace
}  // namespace quillmoor::crypto
