/*
 * Reads RSA keys from XML and uses them to encrypt or decrypt one block through OpenSSL. Parsing
 * and importing walk the same table of key parts, so a key goes from Base64 text to bytes, then to
 * big numbers and at last to an OpenSSL key. Run imports the key anew for each call, and the
 * public operations differ in the pair of OpenSSL functions they hand to it.
 */
#include "quillmoor/platform/crypto/rsa.h"

#include <vector>

#include <fmt/core.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>

#include "quillmoor/platform/base/encoding.h"
#include "quillmoor/platform/crypto/openssl.h"

namespace quillmoor::crypto {
namespace {

using namespace detail;
using Context = Owned<EVP_PKEY_CTX, EVP_PKEY_CTX_free>;

constexpr const char* kBadKey = "The RSA key is not valid.";

struct KeyPart {
  std::string RsaKey::* Member;
  std::string_view Element;
  const char* Parameter;
};

constexpr KeyPart kKeyParts[] = {
    {&RsaKey::Modulus, "Modulus", OSSL_PKEY_PARAM_RSA_N},
    {&RsaKey::Exponent, "Exponent", OSSL_PKEY_PARAM_RSA_E},
    {&RsaKey::D, "D", OSSL_PKEY_PARAM_RSA_D},
    {&RsaKey::P, "P", OSSL_PKEY_PARAM_RSA_FACTOR1},
    {&RsaKey::Q, "Q", OSSL_PKEY_PARAM_RSA_FACTOR2},
    {&RsaKey::DP, "DP", OSSL_PKEY_PARAM_RSA_EXPONENT1},
    {&RsaKey::DQ, "DQ", OSSL_PKEY_PARAM_RSA_EXPONENT2},
    {&RsaKey::InverseQ, "InverseQ", OSSL_PKEY_PARAM_RSA_COEFFICIENT1},
};

// Empty when the element is missing.
std::string_view ElementText(std::string_view xml, std::string_view name) {
  // The brackets are part of the search, so that looking for D does not stop at DP. A tag with
  // attributes is not found.
  const auto openingTag = fmt::format("<{}>", name);
  const auto begin = xml.find(openingTag);
  if (begin == std::string_view::npos) return {};
  xml.remove_prefix(begin + openingTag.size());
  return xml.substr(0, xml.find(fmt::format("</{}>", name)));
}

Owned<OSSL_PARAM, OSSL_PARAM_free> ParametersOf(const RsaKey& key) {
  const Owned<OSSL_PARAM_BLD, OSSL_PARAM_BLD_free> builder(OSSL_PARAM_BLD_new());
  // The builder only points at the numbers.
  std::vector<Owned<BIGNUM, BN_clear_free>> numbers;
  for (const auto& part : kKeyParts) {
    const auto& bytes = key.*part.Member;
    // The private parts that a public key lacks are left out, not passed as zeros.
    if (bytes.empty()) continue;
    // When the vector grows it moves only the owners. The numbers stay where they are, and the
    // builder's pointers stay good.
    const auto& number = numbers.emplace_back(BN_bin2bn(BytesOf(bytes), SizeOf(bytes), nullptr));
    Require(builder && number && OSSL_PARAM_BLD_push_BN(builder.get(), part.Parameter, number.get()), kBadKey);
  }
  // The result holds its own copy of the numbers, so the builder and the vector may go now.
  return Owned<OSSL_PARAM, OSSL_PARAM_free>(OSSL_PARAM_BLD_to_param(builder.get()));
}

Context ContextFor(const RsaKey& key) {
  // A caller can also fill an RsaKey by hand, without the check in RsaKeyFromXml.
  Require(!key.Modulus.empty() && !key.Exponent.empty(), kBadKey);
  const Context importer(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
  EVP_PKEY* imported = nullptr;
  Require(importer && EVP_PKEY_fromdata_init(importer.get()) > 0 &&
              EVP_PKEY_fromdata(importer.get(), &imported, EVP_PKEY_KEYPAIR, ParametersOf(key).get()) > 0,
          kBadKey);
  // The new context takes its own reference to the key, so this one can be dropped on return.
  const Owned<EVP_PKEY, EVP_PKEY_free> owner(imported);
  return Context(EVP_PKEY_CTX_new_from_pkey(nullptr, imported, nullptr));
}

// PKCS#1 v1.5 is the padding that a context starts with.
std::string Run(decltype(EVP_PKEY_encrypt_init) begin, decltype(EVP_PKEY_encrypt) transform, std::string_view input,
                const RsaKey& key) {
  const auto context = ContextFor(key);
  std::string output(key.Modulus.size(), '\0');
  // Goes in as the room available and comes out as the bytes written: with a 64-byte modulus, 64
  // when encrypting and at most 53 when decrypting.
  auto length = output.size();
  Require(context && begin(context.get()) > 0 &&
              transform(context.get(), WritableBytesOf(output), &length, BytesOf(input), input.size()) > 0,
          "The data does not fit the RSA key.");
  output.resize(length);
  return output;
}

}  // namespace

RsaKey RsaKeyFromXml(std::string_view xml) {
  RsaKey key;
  for (const auto& part : kKeyParts) {
    auto bytes = TryFromBase64(ElementText(xml, part.Element));
    // A missing element passes as an empty member, as a public key needs; text that is not Base64
    // refuses the whole key.
    Require(bytes.has_value(), kBadKey);
    key.*part.Member = std::move(*bytes);
  }
  Require(!key.Modulus.empty() && !key.Exponent.empty(), kBadKey);
  return key;
}

std::string EncryptRsa(std::string_view plain, const RsaKey& key) {
  return Run(EVP_PKEY_encrypt_init, EVP_PKEY_encrypt, plain, key);
}

std::string DecryptRsa(std::string_view cipher, const RsaKey& privateKey) {
  Require(!privateKey.D.empty(), "Decrypting needs a private RSA key.");
  return Run(EVP_PKEY_decrypt_init, EVP_PKEY_decrypt, cipher, privateKey);
}

}  // namespace quillmoor::crypto
