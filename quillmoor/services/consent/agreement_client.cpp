/*
 * Fetches the consent document over HTTP and passes the game's consent calls on to the single
 * PrivacyViewManager. The forwarding methods hold nothing themselves, so two clients in one
 * process steer the same manager. Constructing a client from a core also rewires that manager,
 * which makes the construction order matter.
 */
#include "quillmoor/services/consent/agreement_client.h"

#include "quillmoor/platform/base/log.h"
#include "quillmoor/services/consent/privacy_view_manager.h"
#include "quillmoor/services/core/service_core.h"

namespace quillmoor::services {

AgreementClient::AgreementClient(std::string baseUrl, std::shared_ptr<net::HttpClient> httpClient)
    : ServiceClient(std::move(baseUrl), std::move(httpClient), {.Namespace = "Quillmoor.Agreement.V1"}) {}

// Delegating first completes the ServiceClient base, so the manager is handed a client that
// already has its HTTP client.
AgreementClient::AgreementClient(std::string baseUrl, QuillmoorServiceCore& core)
    : AgreementClient(std::move(baseUrl), core.HttpClient()) {
  auto& manager = PrivacyViewManager::Instance();
  manager.SetCommonHttpClient(*this);
  manager.SetWebClient(core.WebViewClient);
}

// The co_await stands inside the try, so both an exception from starting the manager and one
// raised later by its task become a refusal that carries the error's text.
Task<PrivacyResult> AgreementClient::Setup() const {
  try {
    co_return co_await InCallerContext(PrivacyViewManager::Instance().InitWithCommonHttpClient());
  } catch (...) {
    LogException(std::current_exception());
    co_return PrivacyResult{false, Describe(std::current_exception())};
  }
}

// Until the manager has a consent document, for example while the switch is off, this call and
// ShowPrivacyPage end in an error log.
void AgreementClient::ShowPopWindow(int sortingOrder, std::function<void()> onClose) const {
  PrivacyViewManager::Instance().ShowPopWindow(sortingOrder, std::move(onClose));
}

void AgreementClient::ShowPrivacyPage(int sortingOrder, std::function<void()> onClose) const {
  PrivacyViewManager::Instance().ShowPrivacyPage(sortingOrder, std::move(onClose));
}

void AgreementClient::SetHyperLinkColor(float red, float green, float blue, float alpha) const {
  PrivacyViewManager::SetHyperLinkColor(red, green, blue, alpha);
}

void AgreementClient::SetRetryTimes(int count, std::function<void()> onRetryFinish) const {
  PrivacyViewManager::Instance().SetRetryTimes(count, std::move(onRetryFinish));
}

void AgreementClient::IsNeedLoading(bool showsSpinner) const {
  PrivacyViewManager::Instance().IsNeedLoading(showsSpinner);
}

// Gives nullopt as long as no usable document has been read.
std::optional<json::Value> AgreementClient::GetPrivacyJson() const {
  return PrivacyViewManager::Instance().GetAssetJObject();
}

Task<AgreementInfo> AgreementClient::AgreementsGetAsync(std::stop_token stop) const {
  return Get<AgreementInfo>("/Agreement/Agreements", stop);
}

Task<AgreementInfo> AgreementClient::AgreementsPostAsync(std::stop_token stop) const {
  return Post<AgreementInfo>("/Agreement/Agreements", stop);
}

}  // namespace quillmoor::services
