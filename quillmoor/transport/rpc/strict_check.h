#pragma once

#include "quillmoor/platform/net/certificates.h"

namespace quillmoor::transport {

// Accepts what the standard validation accepts, and chains that are out of date only through the expired certificates
// that `kit::Settings` lists. For the studio's own hosts the chain must also hold a pinned authority. Any thread may
// call it.
bool PassesStrictCheck(const net::CertificateReport& report);

// Whether the host, in normal form, is one of the studio's, to which the service's calls may go besides its endpoint:
// at or below a pinned domain, or the host of an endpoint that `kit::Settings` names. Any thread may call it.
bool IsStudioHost(std::string_view host);

}  // namespace quillmoor::transport
