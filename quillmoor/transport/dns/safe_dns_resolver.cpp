#include "quillmoor/transport/dns/safe_dns_resolver.h"

#include <algorithm>

#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/net/url.h"
#include "quillmoor/transport/dns/alipdns_helper.h"

namespace quillmoor::transport {

Task<std::optional<std::vector<std::string>>> SafeDNSResolver::Resolve(std::string domain) {
  try {
    auto addresses = co_await InCallerContext(AlipdnsHelper::getIPsV4ByHost(std::move(domain)));
    if (addresses.empty()) co_return std::nullopt;
    LogInfo("Get ips:\n{}", Join(addresses, ","));
    if (!std::ranges::all_of(addresses, net::IsIPv4Address)) co_return std::nullopt;
    co_return std::move(addresses);
  } catch (const std::exception&) {
    co_return std::nullopt;
  }
}

bool SafeDNSResolver::IsOSSupported() {
  return AlipdnsHelper::IsSupportedPDNS();
}

}  // namespace quillmoor::transport
