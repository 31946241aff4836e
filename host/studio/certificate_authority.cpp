#include "host/studio/certificate_authority.h"

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include "quillmoor/platform/base/encoding.h"
#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/crypto/digest.h"
#include "quillmoor/platform/net/url.h"

namespace quillmoor::host {
namespace {

// Wide enough for any date that a test sets the clock to.
constexpr auto kValidFrom = "19700102000000Z";
constexpr auto kValidUntil = "99990101000000Z";
constexpr auto kExpiredSince = "19710101000000Z";

void Require(bool succeeded) {
  if (!succeeded) throw Error(ErrorKind::Crypto, "A certificate could not be made");
}

void AddExtension(X509* certificate, X509* issuer, int id, const std::string& value) {
  X509V3_CTX context{};
  X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
  const std::unique_ptr<X509_EXTENSION, decltype(&X509_EXTENSION_free)> extension(
      X509V3_EXT_conf_nid(nullptr, &context, id, value.c_str()), X509_EXTENSION_free);
  Require(extension && X509_add_ext(certificate, extension.get(), -1));
}

template <class Write>
std::string Encoded(Write write, const X509* certificate) {
  const std::unique_ptr<BIO, decltype(&BIO_free)> sink(BIO_new(BIO_s_mem()), BIO_free);
  Require(write(sink.get(), certificate));
  char* bytes = nullptr;
  const auto length = BIO_get_mem_data(sink.get(), &bytes);
  return {bytes, bytes + length};
}

}  // namespace

Certificate::Certificate(const std::string& name, Role role, Validity validity, const Certificate* issuer)
    : _key(EVP_EC_gen("P-256"), EVP_PKEY_free), _certificate(X509_new(), X509_free) {
  if (!issuer) issuer = this;
  X509* const made = Handle();
  Require(made && Key() && X509_set_version(made, X509_VERSION_3) && X509_set_pubkey(made, Key()));
  Require(ASN1_INTEGER_set(X509_get_serialNumber(made), 1));
  Require(X509_NAME_add_entry_by_txt(X509_get_subject_name(made), "CN", MBSTRING_UTF8,
                                     reinterpret_cast<const unsigned char*>(name.c_str()), -1, -1, 0));
  Require(X509_set_issuer_name(made, X509_get_subject_name(issuer->Handle())));
  Require(ASN1_TIME_set_string_X509(X509_getm_notBefore(made), kValidFrom));
  Require(
      ASN1_TIME_set_string_X509(X509_getm_notAfter(made), validity == Validity::Current ? kValidUntil : kExpiredSince));

  // The key identifiers tell apart authorities that share a name.
  AddExtension(made, issuer->Handle(), NID_subject_key_identifier, "hash");
  if (issuer != this) AddExtension(made, issuer->Handle(), NID_authority_key_identifier, "keyid");
  if (role == Role::Authority) {
    AddExtension(made, issuer->Handle(), NID_basic_constraints, "critical,CA:TRUE");
  } else {
    AddExtension(made, issuer->Handle(), NID_subject_alt_name, (net::IsIPv4Address(name) ? "IP:" : "DNS:") + name);
  }
  Require(X509_sign(made, issuer->Key(), EVP_sha256()));
}

Certificate Certificate::MakeRoot(const std::string& name, Validity validity) {
  return {name, Role::Authority, validity, nullptr};
}

Certificate Certificate::MakeSelfSigned(const std::string& host) {
  return {host, Role::Server, Validity::Current, nullptr};
}

Certificate Certificate::IssueIntermediate(const std::string& name) const {
  return {name, Role::Authority, Validity::Current, this};
}

Certificate Certificate::IssueServer(const std::string& host, Validity validity) const {
  return {host, Role::Server, validity, this};
}

std::string Certificate::Pem() const {
  return Encoded(PEM_write_bio_X509, Handle());
}

std::string Certificate::Thumbprint() const {
  return ToUpperHex(crypto::Sha1(Encoded(i2d_X509_bio, Handle())));
}

}  // namespace quillmoor::host
