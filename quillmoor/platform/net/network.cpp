#include "quillmoor/platform/net/network.h"

#include <algorithm>

#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/base/mutex.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/net/certificate_verifier.h"
#include "quillmoor/platform/net/network_settings.h"

// The functions of network.h, and NetworkSettings::RedirectionOf, which network_settings.h declares.

namespace quillmoor::net {
namespace {

struct Current {
  Guarded<std::shared_ptr<const NetworkSettings>> Settings{std::make_shared<NetworkSettings>()};
};

AppStatic<Current> current;

// Requests in flight keep the settings that they started with.
template <class F>
void ChangeSettings(F change) {
  current->Settings.With([&](auto& settings) {
    auto changed = std::make_shared<NetworkSettings>(*settings);
    change(*changed);
    settings = std::move(changed);
  });
}

}  // namespace

std::optional<Endpoint> NetworkSettings::RedirectionOf(const Endpoint& wanted) const {
  for (const auto& [from, to] : Redirections) {
    if (from.Host == wanted.Host && (from.Port == 0 || from.Port == wanted.Port)) return to;
  }
  return std::nullopt;
}

std::shared_ptr<const NetworkSettings> CurrentNetworkSettings() {
  return current->Settings.Get();
}

void RedirectConnections(Endpoint from, Endpoint to) {
  from.Host = ToLower(from.Host);
  ChangeSettings([&](NetworkSettings& settings) {
    settings.Redirections.insert(settings.Redirections.begin(), {std::move(from), std::move(to)});
  });
}

void AddTrustRoot(std::string_view pem) {
  if (!IsPemCertificate(pem)) throw Error(ErrorKind::Format, "A trust root must be a PEM certificate");
  ChangeSettings([&](NetworkSettings& settings) {
    if (std::ranges::count(settings.TrustRoots, pem) == 0) settings.TrustRoots.emplace_back(pem);
  });
}

void SetWebCertificateCheck(CertificateCheck check) {
  ChangeSettings([&](NetworkSettings& settings) { settings.WebCertificateCheck = check; });
}

}  // namespace quillmoor::net
