#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "quillmoor/platform/net/certificates.h"

// Settings that reach every HTTP client of the process, from its next request until the app shuts down. Any thread may
// change them.

namespace quillmoor::net {

struct Endpoint {
  std::string Host;
  std::uint16_t Port = 0;
};

// Connections meant for `from` go to `to`; the "Host" header and the certificate's name remain those of `from`. Port 0
// in `from` stands for any port, and of two redirections that match, the later one holds.
void RedirectConnections(Endpoint from, Endpoint to);

// Trusts a root certificate, given as PEM, beside the system's. Throws an error of kind Format for any other text.
void AddTrustRoot(std::string_view pem);

// The certificate check of plain web requests: see `MakeWebClient`.
void SetWebCertificateCheck(CertificateCheck check);

}  // namespace quillmoor::net
