#pragma once

#include <memory>
#include <string>

#include "quillmoor/kit/config/game_config.h"
#include "quillmoor/services/clients/configurator_client.h"
#include "quillmoor/services/clients/gift_code_client.h"
#include "quillmoor/services/clients/questionnaire_client.h"
#include "quillmoor/services/clients/time_client.h"
#include "quillmoor/services/core/agent_adaptor.h"
#include "quillmoor/services/core/core_results.h"
#include "quillmoor/services/core/sdk_context.h"
#include "quillmoor/services/core/sdk_http_client.h"
#include "quillmoor/services/facades/sdk_cache.h"
#include "quillmoor/services/web_view/web_view_client.h"

namespace quillmoor::services {

// The core takes this switch from the distribution configuration instead.
struct QuillmoorServiceCoreOptions {
  bool EnableCustomDNSResolver = false;
};

// The one object through which the game reaches the studio's services:
//
//   const auto core = std::make_shared<QuillmoorServiceCore>(endpoint, language, SdkConfigManager::gameConfig());
//   core->Context->PrepareHttpClient(core->HttpClient());
//   co_await core->EnsureInitialized();
//
// Make it, start it and let it go on the main thread. Any thread may call the clients and operations; their streams
// yield one value, on a worker, and do not need the core to stay.
class QuillmoorServiceCore {
 public:
  // Installs the default log, JSON and storage agents. Throws unless the endpoint is an absolute URL, there is a
  // configuration, and the caller is the main thread of a running Engine.
  QuillmoorServiceCore(std::string endpoint, std::string language, std::shared_ptr<kit::GameConfig> config);

  // Applies the server's distro setting, waits for the agent hub, and settles a blend distro's id. Neither a server nor
  // a hub that does not answer fails it. Completes on the main thread.
  Task<> EnsureInitialized() const;

  // Gives the defaults when the server's setting is not to be had.
  Task<DistroSetting> SyncDistroSetting() const;

  void SetWebViewDefaultSetting(const kit::GameConfig& config);

  // The HTTP client that all service clients share.
  std::shared_ptr<net::HttpClient> HttpClient() const { return Client.Client.AsHttpClient(); }

  std::shared_ptr<AnnouncementClient> GetAnnouncementClient() const { return Lazy(_announcement); }
  std::shared_ptr<ConfiguratorClient> GetConfiguratorClient() const { return Lazy(_configurator); }
  std::shared_ptr<GiftCodeClient> GetGiftCodeClient() const { return Lazy(_giftCode); }
  std::shared_ptr<QuestionnaireClient> GetQuestionnaireClient() const { return Lazy(_questionnaire); }
  std::shared_ptr<TimeClient> GetTimeClient() const { return Lazy(_time); }

  // In core_operations.cpp, down to IsInSameWeek, with ConfigFailure and FetchConfigurationsText.
  // Starts for each subscriber.
  Stream<FetchAnnouncementsResult> FetchAnnouncements(Instant serverTime) const;
  // Starts for each subscriber.
  Stream<std::string> GetQuestionnaire(std::string url) const;
  // Starts for each subscriber.
  Stream<Instant> GetUtcDateTimeFromRemoteServer() const;
  // Starts for each subscriber.
  Stream<GetUtcDateTimeResult> GetUtcDateTimeFromRemoteServerV2() const;

  template <class T>
  // Starts for each subscriber.
  Stream<FetchConfigurationsResult<T>> FetchServerDynamicConfig() const {
    using Fetched = FetchConfigurationsResult<T>;
    return FetchConfigurationsText()
        .Map([](const std::string& text) { return Fetched::Ok(json::Read<T>(text)); })
        .Catch([](std::exception_ptr error) { return Stream<Fetched>::Just(Fetched::Err(ConfigFailure(error))); });
  }

  // Starts at the call. Every subscriber is told the one answer.
  Stream<ExchangeGiftCodeResult> ExchangeAsync(std::string giftCode) const;
  Task<QuestionnaireInfo> GetQuestionnaireAsync(std::string url) const;
  // Starts at the call. Every subscriber is told the one answer.
  // Remembers a yes for as long as the token stays. False when the server cannot be asked. Yields on the main thread.
  Stream<bool> IsAnswered(const std::string& url) const;

  static bool HasPassedOneDay(DateTime utcTime1, DateTime utcTime2);
  static bool IsAfterAndSameDay(DateTime utcTime1, DateTime utcTime2);
  // Weeks run from Monday to Sunday.
  static bool IsInSameWeek(DateTime utcTime1, DateTime utcTime2);

  const std::string Endpoint;
  // Start-up may change its distro id and close its registration.
  const std::shared_ptr<kit::GameConfig> GameConfig;
  const std::shared_ptr<SdkContext> Context;
  const services::AgentAdaptor AgentAdaptor;
  const std::shared_ptr<SdkCache> Cache;
  const QuillmoorSdkHttpClient Client;
  std::shared_ptr<services::WebViewClient> WebViewClient;

 private:
  static void OnJsMessageReceived(services::WebViewClient& view, const services::WebViewClient::JSMessage& message);
  static Failure<FetchErrorKind> ConfigFailure(std::exception_ptr error);
  // Starts for each subscriber.
  Stream<std::string> FetchConfigurationsText() const;

  template <class T>
  std::shared_ptr<T> Lazy(Guarded<std::shared_ptr<T>>& slot) const {
    return slot.With([this](auto& client) { return client ? client : client = std::make_shared<T>("", HttpClient()); });
  }

  mutable Guarded<std::shared_ptr<AnnouncementClient>> _announcement;
  mutable Guarded<std::shared_ptr<ConfiguratorClient>> _configurator;
  mutable Guarded<std::shared_ptr<GiftCodeClient>> _giftCode;
  mutable Guarded<std::shared_ptr<QuestionnaireClient>> _questionnaire;
  mutable Guarded<std::shared_ptr<TimeClient>> _time;
};

}  // namespace quillmoor::services
