/*
 * Decides whether a server's certificate chain is good enough, in two steps that must both pass.
 * CheckErrorCodes judges the result of the standard validation, and CheckCertHashTrusted then asks
 * hosts under a pinned name for a listed authority. The host rules behind IsPinned also serve
 * IsStudioHost, so both public functions agree on what lies below a pinned domain.
 */
#include "quillmoor/transport/rpc/strict_check.h"

#include <algorithm>

#include "quillmoor/kit/settings.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/net/url.h"

namespace quillmoor::transport {
namespace {

bool IsListed(const net::CertificateInfo& certificate, const std::vector<std::string>& thumbprints) {
  return std::ranges::count(thumbprints, certificate.Thumbprint) > 0;
}

// Every spelling that reaches the same server must be pinned alike.
std::string Canonical(std::string_view host) {
  return ToLower(TrimEnd(host, '.'));
}

bool IsAtOrBelow(std::string_view host, std::string_view baseName) {
  const auto base = Canonical(baseName);
  // The added dots make the match stop at a label: ".api.studio.test" ends with ".studio.test",
  // while ".evilstudio.test" does not. The domain itself matches too, and an empty setting pins
  // nothing.
  return !base.empty() && ("." + Canonical(host)).ends_with("." + base);
}

bool IsPinned(std::string_view host, const kit::Settings& settings) {
  return IsAtOrBelow(host, settings.PinnedServiceDomain) || IsAtOrBelow(host, settings.PinnedTestHost);
}

bool IsHostOf(std::string_view url, std::string_view host) {
  const auto endpoint = url.empty() ? std::nullopt : net::Url::TryParse(url);
  return endpoint && endpoint->Host() == host;
}

bool CheckErrorCodes(const net::CertificateReport& report, const kit::Settings& settings) {
  if (report.IsValid()) return true;
  // The empty chain has to be refused here, because all_of is true for an empty range.
  if (report.NameMismatch || report.Untrusted || report.Chain.empty()) return false;
  return std::ranges::all_of(report.Chain, [&](const net::CertificateInfo& certificate) {
    const bool current =
        certificate.NotBefore < report.VerificationTime && report.VerificationTime < certificate.NotAfter;
    return current || IsListed(certificate, settings.ExpiredTrustedRootCertX3Hashes);
  });
}

bool CheckCertHashTrusted(const net::CertificateReport& report, const kit::Settings& settings) {
  const auto& chain = report.Chain;
  const auto& host = report.Host;
  if (!IsPinned(host, settings)) return true;

  const auto isPinnedRoot = [&](const auto& certificate) {
    return IsListed(certificate, settings.TrustedRootCertHashes);
  };
  // A single certificate is not enough even if it is listed, since no authority stands above it.
  if (chain.size() >= 2 && std::ranges::any_of(chain, isPinnedRoot)) return true;
  // Only the certificate next to the end counts. In leaf, lower, upper, root that is index 2, the
  // upper one; in a chain of two it would be the leaf, so such chains are left out.
  if (chain.size() >= 3) return IsListed(chain[chain.size() - 2], settings.TrustedIntermediateCertCertHashes);

  if (chain.size() == 2) LogInfo("Root Cert({}): {}, host: {}", chain.back().Subject, chain.back().Thumbprint, host);
  LogInfo("Root Cert:false, ChainElements.Count:{} host: {}", chain.size(), host);
  return false;
}

}  // namespace

bool PassesStrictCheck(const net::CertificateReport& report) {
  const auto settings = kit::Settings::Current();
  return CheckErrorCodes(report, *settings) && CheckCertHashTrusted(report, *settings);
}

bool IsStudioHost(std::string_view host) {
  // The array below points into these settings, so this local has to stay alive until the search
  // ends.
  const auto settings = kit::Settings::Current();
  const std::string* const endpoints[] = {&settings->DefaultResolveURL,    &settings->ContentServerHost,
                                          &settings->ChinaExternalGateway, &settings->VietnamExternalGateway,
                                          &settings->InternalGateway,      &settings->TestGateway};
  return IsPinned(host, *settings) ||
         std::ranges::any_of(endpoints, [&](const std::string* url) { return IsHostOf(*url, host); });
}

}  // namespace quillmoor::transport
