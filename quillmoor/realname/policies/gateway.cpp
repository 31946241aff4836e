#include "quillmoor/realname/policies/gateway.h"

#include "quillmoor/kit/settings.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/realname/idcheck/idcheck_client.h"

namespace quillmoor::realname {
namespace {

struct Gateway {
  std::string_view Kind;
  const std::string& Suffix;
  const std::string& Endpoint;
};

}  // namespace

void SwitchGateway(IdcheckClient& client, Region region, const std::string& url) {
  if (!url.empty()) return client.SetBaseUrl(url);

  const auto settings = kit::Settings::Current();
  const Gateway gateways[] = {
      {"external", settings->ExternalGatewaySuffix,
       region == Region::Vietnam ? settings->VietnamExternalGateway : settings->ChinaExternalGateway},
      {"internal", settings->InternalGatewaySuffix, settings->InternalGateway},
      {"test", settings->TestGatewaySuffix, settings->TestGateway},
  };
  const auto baseUrl = client.BaseUrl();
  for (const auto& gateway : gateways) {
    if (gateway.Suffix.empty() || !baseUrl.ends_with(gateway.Suffix)) continue;
    LogInfo("[MT] Detected the {} gateway", gateway.Kind);
    return client.SetBaseUrl(gateway.Endpoint);
  }
}

}  // namespace quillmoor::realname
