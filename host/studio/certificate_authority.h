#pragma once

#include <memory>
#include <string>
#include <vector>

// Throw-away certificates for the loopback servers. They are immutable, so any thread may use them.

struct evp_pkey_st;
struct x509_st;

namespace quillmoor::host {

enum class Validity { Current, Expired };

// A certificate with its private key.
class Certificate {
 public:
  static Certificate MakeRoot(const std::string& name, Validity validity = Validity::Current);
  static Certificate MakeSelfSigned(const std::string& host);

  Certificate IssueIntermediate(const std::string& name) const;

  // For a host name or an IPv4 address.
  Certificate IssueServer(const std::string& host, Validity validity = Validity::Current) const;

  std::string Pem() const;

  // The SHA-1 digest of the DER encoding in upper-case hexadecimal.
  std::string Thumbprint() const;

  x509_st* Handle() const { return _certificate.get(); }
  evp_pkey_st* Key() const { return _key.get(); }

 private:
  enum class Role { Authority, Server };

  Certificate(const std::string& name, Role role, Validity validity, const Certificate* issuer);

  std::shared_ptr<evp_pkey_st> _key;
  std::shared_ptr<x509_st> _certificate;
};

// What a server presents: its own certificate first.
using CertificateChain = std::vector<Certificate>;

}  // namespace quillmoor::host
