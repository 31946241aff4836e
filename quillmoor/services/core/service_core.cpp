#include "quillmoor/services/core/service_core.h"

#include <algorithm>

#include "quillmoor/kit/settings.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/engine/app.h"
#include "quillmoor/platform/net/http_status.h"
#include "quillmoor/services/facades/log_helper.h"

namespace quillmoor::services {
namespace {

using Policy = transport::RPCClient::CertificateValidationPolicy;

std::shared_ptr<kit::GameConfig> Required(std::shared_ptr<kit::GameConfig> config) {
  if (!config) throw Error(ErrorKind::MissingArgument, "The service core needs the distribution configuration.");
  return config;
}

std::shared_ptr<SdkContext> MakeContext(const kit::GameConfig& config, std::string language) {
  // Before anything reads the app's version or makes the hub.
  App::RequireMainThread("Making the QuillmoorServiceCore");
  return SdkContext::From(config.Distro.Id.value_or(""), std::move(language),
                          config.Version.empty() ? App::Version() : config.Version, config.Id.value_or(""),
                          config.Distro.DeliveryPlatform);
}

Policy PolicyOf(const kit::GameConfig& config) {
  const auto named = ParseEnum<Policy>(config.Distro.BuildConfig.AppParam("CAPolicy").value_or(""));
  if (named != Policy::Loose && named != Policy::ValidateQuillmoorHosts) return Policy::ValidateQuillmoorHosts;
  LogInfo("caPolicy:{}", EnumName(*named));
  return *named;
}

void InstallDefaultAgents() {
  LogHelper::Instance().Init(std::make_shared<ConcreteLog>(), false);
  LogHelper::Instance().IsShowLog = true;
  JsonHelper::Instance().Inject(std::make_shared<ConcreteJson>());
  const auto storage = std::make_shared<ConcreteDataFileAgent>();
  DataHelper::Instance().Init(storage, storage, false);
}

std::string UserAgentSuffix(const kit::GameConfig& config) {
  const auto& rules = config.Distro.AdditionalRules;
  auto suffix = fmt::format(" Qmwv/{}", WebViewClient::Version);
  if (rules && rules->UseComplexPasswordCheck) suffix += " ComplexPassword";
  if (!IsAbsentOrEmpty(config.Distro.Id)) suffix += " QMDistroId/" + *config.Distro.Id;
  if (!IsAbsentOrEmpty(config.Id)) suffix += " QMGameId/" + *config.Id;
  return suffix + " QMAppVersion/" + App::Version();
}

Task<DistroSetting> FetchDistroSetting(transport::RPCClient client) {
  try {
    const auto reply =
        co_await client.AsHttpClient()->Send({.Method = "POST",
                                              .Url = "Distro/Setting",
                                              .Headers = {{"Content-Type", "text/plain; charset=utf-8"}},
                                              .Body = "",
                                              .MostBodyBytes = kit::Settings::Current()->MostReplyBytes});
    if (reply.Status == 200) {
      LogInfo("SyncDistroSetting completed: {}", net::NameOfStatus(reply.Status));
      co_return json::Read<std::optional<DistroSetting>>(reply.Body).value_or(DistroSetting());
    }
    LogWarning("SyncDistroSetting failed: {}", net::NameOfStatus(reply.Status));
  } catch (const std::exception& error) {
    LogWarning(Describe(error));
  }
  co_return {};
}

// Without an AllowRegister record registration is not offered anyway.
void CloseRegistration(kit::DistroInfo& distro, const DistroSetting& setting) {
  const auto password = kit::GrantTypesExtension::GetPasswordAuth(distro.GrantTypes);
  if (!password || !password->AllowRegister) return;
  password->AllowRegister->Disabled = true;
  password->AllowRegister->DisabledWarning = setting.NewPlayerDenyMessage;
}

void AdoptSubDistro(kit::DistroInfo& distro, const std::string& channelId, SdkContext& context) {
  const auto found = distro.SubDistroInfos->find(channelId);
  if (found == distro.SubDistroInfos->end()) return;
  distro.Id = found->second.Id;
  context.SetDistroId(distro.Id.value_or(""));
}

Task<> StartUp(Task<DistroSetting> sync, AgentAdaptor agents, std::shared_ptr<kit::GameConfig> config,
               std::shared_ptr<SdkContext> context) {
  const auto setting = co_await OnMainThread(sync);
  if (!setting.AllowNewPlayer) CloseRegistration(config->Distro, setting);
  co_await OnMainThread(agents.EnsureInitialized().ToTask());
  if (config->Distro.IsBlendDistro()) AdoptSubDistro(config->Distro, agents.AgentHub->callGetChannelId(), *context);
}

}  // namespace

QuillmoorServiceCore::QuillmoorServiceCore(std::string endpoint, std::string language,
                                           std::shared_ptr<kit::GameConfig> config)
    : Endpoint(std::move(endpoint)),
      GameConfig(Required(std::move(config))),
      Context(MakeContext(*GameConfig, std::move(language))),
      Cache(std::make_shared<SdkCache>(GameConfig->Id.value_or(""))),
      Client(Endpoint, GameConfig->Distro.BuildConfig.usePDns, PolicyOf(*GameConfig)) {
  InstallDefaultAgents();
  SetWebViewDefaultSetting(*GameConfig);
}

Task<> QuillmoorServiceCore::EnsureInitialized() const {
  App::RequireMainThread("QuillmoorServiceCore::EnsureInitialized");
  return StartUp(SyncDistroSetting(), AgentAdaptor, GameConfig, Context);
}

Task<DistroSetting> QuillmoorServiceCore::SyncDistroSetting() const {
  return FetchDistroSetting(Client.Client);
}

void QuillmoorServiceCore::SetWebViewDefaultSetting(const kit::GameConfig& config) {
  const bool landscape = WebViewClient::IsLandscape(Screen::Orientation());
  const auto [shortSide, longSide] = std::minmax({Screen::Width(), Screen::Height()});
  WebViewClient::SetGameOrientationAndSize(landscape ? GameOrientation::LandscapeAuto : GameOrientation::PortraitAuto,
                                           longSide, shortSide);
  WebViewClient = std::make_shared<services::WebViewClient>(
      WebviewSetting{.OpenPdns = config.Distro.BuildConfig.usePDns, .UserAgent = UserAgentSuffix(config)});
  WebViewClient->OnJSMessageReceived.Add(OnJsMessageReceived);
}

void QuillmoorServiceCore::OnJsMessageReceived(services::WebViewClient& view, const WebViewClient::JSMessage& message) {
  if (message.Path != "close") return;
  LogInfo("received close webview message");
  view.Close();
}

}  // namespace quillmoor::services
