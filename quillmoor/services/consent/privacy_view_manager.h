#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "quillmoor/platform/engine/component.h"
#include "quillmoor/platform/json/value.h"
#include "quillmoor/services/consent/agreement_client.h"
#include "quillmoor/services/consent/consent_files.h"
#include "quillmoor/services/consent/localize_manager.h"
#include "quillmoor/services/consent/network_check.h"
#include "quillmoor/services/consent/privacy_result.h"

namespace quillmoor::services {

class WebViewClient;

// Decides, once in each start of the app, whether the player may go on past the privacy consent, and keeps the consent
// document for the rest of the run. Main thread only: making it or starting a run on another thread throws.
class PrivacyViewManager final : public Component {
 public:
  using Callback = std::function<void()>;

  // Made at first use, on an object that survives scene loads.
  static PrivacyViewManager& Instance();

  // Each starts a run and gives its grant task, which completes on a worker with the run's first decision.
  //
  // The Android side has asked the player already, so this only reads its document. Without a readable configuration
  // it refuses and offers to quit.
  Task<PrivacyResult> InitWithCommonHttpClient();
  // The same without the DNS look-up, and it throws when the configuration cannot be read.
  Task<PrivacyResult> Init();
  // For a build whose native window reports to OnAgreeBtnClick and OnRefuseBtnClick: decides by HandleHasNetWork.
  Task<PrivacyResult> InitWithVersionedFetch();

  // In versioned_fetch.cpp, like the private steps of the fetch.
  // The versioned fetch: reads the document with retries, and asks a player who has not agreed to this version of it.
  // Without a usable document, it lets in who agreed earlier and offers the others a retry.
  Task<> HandleHasNetWork();
  // What a game that finds itself offline may do instead: trust an earlier grant, or ask with the cached document.
  void HandleNoNetWork();
  void FetchFailUseCache();
  static Task<bool> NetworkCheck() { return consent::NetworkCheck(); }

  // Whether this run has read the document, even an empty one. Until then the next four only log an error.
  bool HasReady() const { return _hasReady; }
  std::optional<json::Value> GetAssetJObject() const;
  // A JSON array, or empty when no agreement is authorised.
  std::string GetAuthorizedPrivacyJson() const;
  // The window is the native one, which takes no order and reports no close. What the Java side throws is passed on.
  void ShowPopWindow(int sortingOrder = 0, Callback onClose = {}) const;
  void ShowPrivacyPage(int sortingOrder, Callback onClose) const;

  // The player's answer. A refusal also quits the app.
  void OnAgreeBtnClick();
  void OnRefuseBtnClick();

  static bool GetLocalGrantState() { return consent::ConsentFiles::ReadGrantState(); }
  static std::optional<std::string> GetCachePrivacy() { return consent::ConsentFiles::ReadCache(); }
  void SetCachePrivacy() const { consent::ConsentFiles::WriteCache(_privacyJson); }

  static void SetHyperLinkColor(float red, float green, float blue, float alpha);
  // The attempts of the versioned fetch. The action is kept, but never called.
  void SetRetryTimes(int count, Callback onRetryFinish);
  void IsNeedLoading(bool showsSpinner) { _isNeedLoading = showsSpinner; }
  void SetCommonHttpClient(AgreementClient& client) { agreementClient = &client; }
  void SetWebClient(std::shared_ptr<WebViewClient> client) { _webViewClient = std::move(client); }
  const std::shared_ptr<WebViewClient>& GetWebviewClient() const { return _webViewClient; }

  static std::string GetLocalArea() { return LocalizeManager::Instance().GetLocalArea(); }
  // Such as "zh_CN".
  static std::string GetGameLanguage() { return LocalizeManager::Instance().GetLanguage() + "_" + GetLocalArea(); }

  // The manager lasts as long as the app, so there is nothing to close.
  void Close() {}

  // Its HTTP client names the service host and downloads pages.
  Weak<AgreementClient> agreementClient;

 protected:
  void OnCreate() override;
  void OnDestroy() override { _retryWait.request_stop(); }

 private:
  using Addresses = std::optional<std::vector<std::string>>;
  using FetchStep = void (PrivacyViewManager::*)();

  Task<PrivacyResult> NewGrantTask();
  Task<PrivacyResult> StartGuarded(FetchStep fetch);
  void Start(bool isRequired, FetchStep fetch, std::string_view noteWhenOff);
  void TryFetchData();
  // Whether the native side gave a JSON object.
  bool FetchDataSyncAndroid();
  void CompleteGrantTask(bool isOK, std::string_view extra);
  Task<Addresses> GetIpByPdns() const;
  bool RequireReady(std::string_view operation) const;
  void DoLoading(bool isShown) const;
  static void ShowExitDialog(LocalizeManager::TextId title, LocalizeManager::TextId content);

  // In versioned_fetch.cpp.
  void StartVersionedFetch();
  bool ValidityCheck() const;
  void HandleFetchSuccess();
  bool CheckIfPopWindowNet() const;
  void HandleFetchFail();
  void CheckClientSwitch();
  bool UseCachedDocument();
  Task<> FetchFailNoUseCache();
  void ShowRetryDialog(std::string content);

  // Present until the run's first decision.
  std::optional<CompletionSource<PrivacyResult>> _grant;
  // The document as last received, and the last one that parsed.
  std::string _privacyJson;
  std::optional<json::Value> _document;
  bool _hasReady = false;
  bool _isNeedLoading = true;
  int _retryTimes = 2;
  std::vector<Callback> _onRetryFinish;
  std::stop_source _retryWait;
  Task<Addresses> _pdnsIP;
  std::shared_ptr<WebViewClient> _webViewClient;
};

}  // namespace quillmoor::services
