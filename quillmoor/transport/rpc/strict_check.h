#pragma once

#include "quillmoor/platform/net/certificates.h"

namespace quillmoor::transport {

// Accepts what the standard validation accepts, and chains that are out of date only through the expired certificates
// that `kit::Settings` lists. For the studio's own hosts the chain must also hold a pinned authority. Any thread may
// call it.
bool PassesStrictCheck(const net::CertificateReport& report);

}  // namespace quillmoor::transport
