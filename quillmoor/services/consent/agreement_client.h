#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "quillmoor/platform/engine/weak.h"
#include "quillmoor/services/api/service_client.h"
#include "quillmoor/services/consent/privacy_result.h"

namespace quillmoor::services {

class QuillmoorServiceCore;

struct Agreement {
  std::optional<std::string> Name;
  std::optional<std::string> Url;
  bool IsAuthorized = false;
};
constexpr auto JsonFields(Tag<Agreement>) {
  return Fields(Field("name", &Agreement::Name), Field("url", &Agreement::Url),
                Field("isAuthorized", &Agreement::IsAuthorized).NotNull());
}

// The consent document.
struct AgreementInfo {
  std::optional<std::string> Id;
  std::optional<std::string> GameVersion;
  std::optional<std::vector<Agreement>> Agreements;
  // The consent window's texts.
  json::Value ModalConfig;
};
constexpr auto JsonFields(Tag<AgreementInfo>) {
  return Fields(Field("id", &AgreementInfo::Id), Field("gameVersion", &AgreementInfo::GameVersion),
                Field("agreements", &AgreementInfo::Agreements), Field("modalConfig", &AgreementInfo::ModalConfig));
}

// The agreement service, which any thread may call, and the game's handle on the consent step, which only the main
// thread may use (see PrivacyViewManager).
class AgreementClient : public ServiceClient, public Watched {
 public:
  AgreementClient(std::string baseUrl, std::shared_ptr<net::HttpClient> httpClient);

  // Uses the core's HTTP client, and points the consent manager at this client and the core's web view. Main thread.
  AgreementClient(std::string baseUrl, QuillmoorServiceCore& core);

  // Runs the consent step and completes on the main thread once it has decided. Never fails: an error is a refusal.
  Task<PrivacyResult> Setup() const;

  void ShowPopWindow(int sortingOrder, std::function<void()> onClose) const;
  void ShowPrivacyPage(int sortingOrder, std::function<void()> onClose) const;
  void SetHyperLinkColor(float red, float green, float blue, float alpha) const;
  void SetRetryTimes(int count, std::function<void()> onRetryFinish) const;
  void IsNeedLoading(bool showsSpinner) const;
  std::optional<json::Value> GetPrivacyJson() const;

  Task<AgreementInfo> AgreementsGetAsync(std::stop_token stop = {}) const;
  Task<AgreementInfo> AgreementsPostAsync(std::stop_token stop = {}) const;
};

}  // namespace quillmoor::services
