#include "quillmoor/transport/dns/safe_dns_resolver.h"

#include <algorithm>
#include <atomic>
#include <memory>

#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/net/url.h"
#include "quillmoor/transport/dns/alipdns_helper.h"

namespace quillmoor::transport {
namespace {

using Addresses = std::vector<std::string>;

// Set while a look-up that was given up has not come back. The look-ups run one at a time, so any other would only
// queue behind it.
struct Hang {
  const std::shared_ptr<std::atomic<bool>> IsOn = std::make_shared<std::atomic<bool>>(false);
};
AppStatic<Hang> hang;

// Absent when the look-up has not answered in time, which it then keeps to itself.
Task<std::optional<Addresses>> LookUpWithin(std::string domain, Duration longest) {
  auto lookUp = AlipdnsHelper::getIPsV4ByHost(domain);
  const CompletionSource<> settled;
  const Timer deadline(longest, [settled] { settled.SetValue(); });
  lookUp.OnDone([settled](const auto&) { settled.SetValue(); });
  co_await settled.GetTask();
  if (lookUp.IsDone()) co_return co_await std::move(lookUp);

  const auto isOn = hang->IsOn;
  if (!isOn->exchange(true)) {
    LogWarning("The public DNS has not answered for {} in {} s: requests use the system's resolver until it does",
               domain, ToSeconds(longest));
  }
  lookUp.OnDone([isOn](const auto&) { *isOn = false; });
  co_return std::nullopt;
}

}  // namespace

Task<std::optional<std::vector<std::string>>> SafeDNSResolver::Resolve(std::string domain) {
  if (*hang->IsOn) co_return std::nullopt;
  try {
    auto found = co_await InCallerContext(LookUpWithin(std::move(domain), kLongestLookUp));
    if (!found || found->empty()) co_return std::nullopt;
    LogInfo("Get ips:\n{}", Join(*found, ","));
    if (!std::ranges::all_of(*found, net::IsIPv4Address)) co_return std::nullopt;
    co_return found;
  } catch (const std::exception&) {
    co_return std::nullopt;
  }
}

bool SafeDNSResolver::IsOSSupported() {
  return AlipdnsHelper::IsSupportedPDNS();
}

}  // namespace quillmoor::transport
