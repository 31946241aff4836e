/*
 * Validates a server's certificate against a store of roots and describes the outcome in a report,
 * instead of stopping at the first fault. Examine takes the certificates from the handshake's
 * context but validates them in a context of its own, whose callback sorts each fault into the
 * report. The constructor, Trust and Examine share the one store, which the verifier owns.
 */
#include "quillmoor/platform/net/certificate_verifier.h"

#include <ctime>
#include <memory>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include "quillmoor/platform/async/timers.h"
#include "quillmoor/platform/base/encoding.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/net/url.h"

namespace quillmoor::net {
namespace {

using Buffer = std::unique_ptr<BIO, decltype(&BIO_free)>;

// Gives null for text that holds no readable certificate, and reads only the first when there are
// several.
std::unique_ptr<X509, decltype(&X509_free)> ReadPem(std::string_view pem) {
  const Buffer source(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), BIO_free);
  X509* const certificate = source ? PEM_read_bio_X509(source.get(), nullptr, nullptr, nullptr) : nullptr;
  // OpenSSL keeps errors in a queue for each thread, where a later call on this thread could take
  // this one for its own.
  if (!certificate) ERR_clear_error();
  return {certificate, X509_free};
}

std::string SubjectOf(const X509* certificate) {
  const Buffer text(BIO_new(BIO_s_mem()), BIO_free);
  X509_NAME_print_ex(text.get(), X509_get_subject_name(certificate), 0,
                     XN_FLAG_SEP_CPLUS_SPC | XN_FLAG_DN_REV | ASN1_STRFLGS_ESC_CTRL | ASN1_STRFLGS_UTF8_CONVERT);
  char* bytes = nullptr;
  const auto length = BIO_get_mem_data(text.get(), &bytes);
  // The bytes belong to the BIO, so they are copied before it is freed.
  return {bytes, bytes + length};
}

std::string ThumbprintOf(const X509* certificate) {
  std::string digest(SHA_DIGEST_LENGTH, '\0');
  X509_digest(certificate, EVP_sha1(), reinterpret_cast<unsigned char*>(digest.data()), nullptr);
  return ToUpperHex(digest);
}

CertificateInfo::Time TimeOf(const ASN1_TIME* time) {
  std::tm parts{};
  ASN1_TIME_to_tm(time, &parts);
  // The parts are in UTC; mktime would shift them by the local time zone.
  return CertificateInfo::Time(std::chrono::seconds(timegm(&parts)));
}

CertificateInfo InfoOf(const X509* certificate) {
  return {.Subject = SubjectOf(certificate),
          .Thumbprint = ThumbprintOf(certificate),
          .NotBefore = TimeOf(X509_get0_notBefore(certificate)),
          .NotAfter = TimeOf(X509_get0_notAfter(certificate))};
}

bool IsIssuedTo(X509* certificate, std::string_view host) {
  if (IsIPAddress(host)) {
    // An IPv6 host may come in brackets, so [::1] is checked as ::1.
    return X509_check_ip_asc(certificate, std::string(TrimEnd(TrimStart(host, '['), ']')).c_str(), 0) == 1;
  }
  // The dot that ends a fully qualified name is dropped, since certificates list names without it.
  // The flag below admits *.example.com but not w*.example.com. A negative result, meaning an
  // error, counts as no match.
  const std::string name(TrimEnd(host, '.'));
  return X509_check_host(certificate, name.c_str(), name.size(), X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS, nullptr) == 1;
}

// OpenSSL calls this for certificates that pass as well as for faults. Returning 1 lets validation
// go on, so one run can gather several faults: an expired certificate from an unknown issuer sets
// both flags.
int NoteFaultAndGoOn(int passed, X509_STORE_CTX* validation) {
  if (passed) return 1;
  auto& report = *static_cast<CertificateReport*>(X509_STORE_CTX_get_app_data(validation));
  const int fault = X509_STORE_CTX_get_error(validation);
  const bool ofTime = fault == X509_V_ERR_CERT_HAS_EXPIRED || fault == X509_V_ERR_CERT_NOT_YET_VALID;
  (ofTime ? report.NotTimeValid : report.Untrusted) = true;
  return 1;
}

}  // namespace

bool IsPemCertificate(std::string_view pem) {
  return ReadPem(pem) != nullptr;
}

CertificateVerifier::CertificateVerifier() : _roots(X509_STORE_new()) {
  // The hashed folder is read one root at a time, as needed; parsing the system's bundle takes tens of milliseconds.
  X509_LOOKUP_add_dir(X509_STORE_add_lookup(_roots, X509_LOOKUP_hash_dir()), nullptr, X509_FILETYPE_DEFAULT);
}

CertificateVerifier::~CertificateVerifier() {
  X509_STORE_free(_roots);
}

void CertificateVerifier::Trust(std::span<const std::string> roots) {
  // _extraRoots counts the roots already taken, so after two, a list of three adds only the last.
  // Callers must pass the same list, grown at its end. The store holds its own reference to each
  // certificate.
  for (; _extraRoots < roots.size(); ++_extraRoots) X509_STORE_add_cert(_roots, ReadPem(roots[_extraRoots]).get());
}

CertificateReport CertificateVerifier::Examine(X509_STORE_CTX* handshake, std::string host) const {
  X509* const server = X509_STORE_CTX_get0_cert(handshake);
  CertificateReport report{.Host = std::move(host),
                           .VerificationTime = std::chrono::floor<std::chrono::seconds>(Clock::UtcNow())};
  report.NameMismatch = !IsIssuedTo(server, report.Host);

  const std::unique_ptr<X509_STORE_CTX, decltype(&X509_STORE_CTX_free)> owner(X509_STORE_CTX_new(),
                                                                              X509_STORE_CTX_free);
  X509_STORE_CTX* const validation = owner.get();
  // The certificates that the server sent help to build the chain but do not count as roots.
  if (!validation || !X509_STORE_CTX_init(validation, _roots, server, X509_STORE_CTX_get0_untrusted(handshake))) {
    throw std::bad_alloc();
  }
  X509_STORE_CTX_set_default(validation, "ssl_server");
  X509_VERIFY_PARAM_set_auth_level(X509_STORE_CTX_get0_param(validation),
                                   X509_VERIFY_PARAM_get_auth_level(X509_STORE_CTX_get0_param(handshake)));
  // The validation uses the very time that the report states.
  X509_STORE_CTX_set_time(validation, 0, report.VerificationTime.time_since_epoch().count());
  X509_STORE_CTX_set_app_data(validation, &report);
  X509_STORE_CTX_set_verify_cb(validation, NoteFaultAndGoOn);
  // The callback passes over faults, so another result here means that validation itself could not
  // be completed.
  if (X509_verify_cert(validation) != 1) report.Untrusted = true;

  const auto* const chain = X509_STORE_CTX_get0_chain(validation);
  // The chain starts with the server's certificate. If there is none, the count is -1 and the loop
  // does not run.
  for (int i = 0; i < sk_X509_num(chain); ++i) report.Chain.push_back(InfoOf(sk_X509_value(chain, i)));
  return report;
}

}  // namespace quillmoor::net
