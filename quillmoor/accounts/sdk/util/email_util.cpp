#include "quillmoor/accounts/sdk/util/email_util.h"

#include "quillmoor/kit/settings.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/net/url.h"

namespace quillmoor::accounts {
namespace {

// "mail.example" of "me@mail.example.com".
std::string_view ProviderOf(std::string_view address) {
  const auto domain = address.substr(address.rfind('@') + 1);
  const auto dot = domain.rfind('.');
  return dot == 0 ? domain : domain.substr(0, dot);
}

}  // namespace

std::string EmailUtil::GetEmailMainUrl(std::string_view confirmEmail) {
  const auto provider = ProviderOf(confirmEmail);
  const auto settings = kit::Settings::Current();
  for (const auto& [name, page] : settings->WebMailPages) {
    if (Contains(provider, name)) return page;
  }
  return fmt::format("{}/s?wd={}", settings->WebSearchAddress, net::EscapeUrlData(provider));
}

}  // namespace quillmoor::accounts
