#pragma once

#include <span>
#include <string>
#include <string_view>

#include "quillmoor/platform/net/certificates.h"

struct x509_store_st;
struct x509_store_ctx_st;

namespace quillmoor::net {

bool IsPemCertificate(std::string_view pem);

// Validates server certificates against the system's roots and the extra ones. One thread at a time may use it.
class CertificateVerifier {
 public:
  CertificateVerifier();
  CertificateVerifier(const CertificateVerifier&) = delete;
  CertificateVerifier& operator=(const CertificateVerifier&) = delete;
  ~CertificateVerifier();

  // Takes the whole list, which must begin with those of the earlier calls.
  void Trust(std::span<const std::string> roots);

  // Builds a chain from what the server sent in the handshake, and notes every fault in place of stopping at the first.
  CertificateReport Examine(x509_store_ctx_st* handshake, std::string host) const;

 private:
  x509_store_st* _roots;
  std::size_t _extraRoots = 0;
};

}  // namespace quillmoor::net
