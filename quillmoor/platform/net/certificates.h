#pragma once

#include <chrono>
#include <string>
#include <vector>

// What a certificate check is told about the server of a new TLS connection.

namespace quillmoor::net {

struct CertificateInfo {
  using Time = std::chrono::sys_seconds;

  std::string Subject;

  // The SHA-1 digest of the DER encoding, as 40 upper-case hexadecimal digits.
  std::string Thumbprint;
  Time NotBefore;
  Time NotAfter;
};

struct CertificateReport {
  // The host that the connection was opened for.
  std::string Host;

  // The path that validation built, from the server's certificate to the root. A certificate that the server sent but
  // that signed nothing on that path is not in it.
  std::vector<CertificateInfo> Chain;
  CertificateInfo::Time VerificationTime;

  bool NameMismatch = false;
  bool NotTimeValid = false;

  // Any other fault of the chain: an unknown root, a bad signature, a wrong purpose.
  bool Untrusted = false;

  bool IsValid() const { return !NameMismatch && !NotTimeValid && !Untrusted; }
};

// Decides in place of `IsValid` whether the handshake goes on, except that a name mismatch always ends it. It runs on
// the network thread and must not block. Connections and TLS sessions are never shared between two checks.
using CertificateCheck = bool (*)(const CertificateReport& report);

}  // namespace quillmoor::net
