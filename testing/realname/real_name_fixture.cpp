#include "testing/realname/real_name_fixture.h"

#include "quillmoor/accounts/sdk/hooks/common_ui_util.h"
#include "quillmoor/kit/config/sdk_config_manager.h"
#include "quillmoor/kit/settings.h"
#include "quillmoor/kit/storage/crypt_util.h"
#include "quillmoor/kit/windows/common_ui_utils.h"
#include "quillmoor/realname/time/server_time_poller.h"
#include "testing/platform/widgets.h"

namespace quillmoor::test {
namespace {

using accounts::CommonUiUtil;
using realname::ServerTimePoller;

constexpr auto kLoginType = kit::UniversalSdkType::Email;
constexpr std::string_view kNotice = "AntiAddictionView";

}  // namespace

RealNameFixture::RealNameFixture() {
  PlayerId = Accounts.AddUser("player@example.com", kPassword);
}

void RealNameFixture::Start(Rules rules, std::int64_t serverTime) {
  const bool vietnam = rules == Rules::Vietnam;
  Config.Distro.RealNameChannelConfig = {
      .IsEnabled = true,
      .RelationConfig = {
          {kLoginType,
           vietnam ? kit::RealNameSourcePolicy::QuillmoorServerVietnam : kit::RealNameSourcePolicy::QuillmoorServer,
           vietnam ? kit::RealNameCheckPolicy::QuillmoorServerVietnam
                   : kit::RealNameCheckPolicy::QuillmoorServerChina}}};
  Config.Distro.AntiAddictionChannelConfig = {
      .IsEnabled = true,
      .RelationConfig = {{kLoginType, vietnam ? kit::AntiAddictionCheckPolicy::QuillmoorVietnam
                                              : kit::AntiAddictionCheckPolicy::QuillmoorChinaMainland}}};
  Boot(serverTime);
}

void RealNameFixture::RestartAndLogIn() {
  const auto serverTime = ServerNow().ToUnixSeconds();
  Restart();
  Boot(serverTime);
}

void RealNameFixture::LogOut() {
  Manager().Logout();
}

void RealNameFixture::SwitchPlayer() {
  LogOut();
  PlayerId = Accounts.AddUser(fmt::format("after{}@example.com", PlayerId), kPassword);
  LogPlayerIn();
}

kit::DistroInfo& RealNameFixture::Distro() {
  return kit::SdkConfigManager::gameConfig()->Distro;
}

void RealNameFixture::SetServerTime(std::int64_t time) {
  const auto now = Instant::FromUnixSeconds(time);
  Content.ClockLead.Set(std::chrono::ceil<std::chrono::milliseconds>(now - Instant::UtcNow()));
  ServerTimePoller::Instance().SetServerTime(now);
}

Instant RealNameFixture::ServerNow() {
  return ServerTimePoller::Instance().GetCurrentTime();
}

realname::RealNameStatus RealNameFixture::CheckRealName() {
  return Await(RealName->CheckStatus(ServerNow()).ToTask());
}

realname::AntiAddictionStatus RealNameFixture::CheckAntiAddiction() {
  return Await(AntiAddiction->CheckStatus(ServerNow()).ToTask());
}

void RealNameFixture::VerifyAs(std::int64_t birthday) {
  Idcheck.SetIdentity(PlayerId, birthday);
  Idcheck.SetVietnamIdentity(PlayerId, birthday);
  CheckRealName().Unwrap();
}

SceneObject* RealNameFixture::Window(std::string_view name) {
  auto* window = kit::CommonUIUtils::GetSDKCanvas().Object().Find(name);
  return window && window->ActiveInTree() ? window : nullptr;
}

std::string RealNameFixture::NoticeText() {
  return Window(kNotice) ? TextOf(*Window(kNotice), "content/description") : "";
}

std::vector<std::string> RealNameFixture::NoticeButtons() {
  std::vector<std::string> names;
  if (!Window(kNotice)) return names;
  for (const char* name : {"quitButton", "changeAccountButton", "confirmButton"}) {
    if (IsShown(ui::Child(*Window(kNotice), "content/buttonGroup"), name)) names.push_back(name);
  }
  return names;
}

void RealNameFixture::Boot(std::int64_t serverTime) {
  kit::Settings::Edit([this](kit::Settings& settings) {
    settings.ContentServerHost = Server.Url();
    settings.RealNameCacheKeyMask = "testmask";
    settings.ScrambledRealNameCacheKey = kit::CryptUtil::EncryptXor("sixkey", settings.RealNameCacheKeyMask);
  });
  StartAccounts();
  ListenToHooks();
  LogPlayerIn();

  ServerTimePoller::Instance().Initialize(true, {}, std::chrono::seconds(1));
  SetServerTime(serverTime);
  RealName = realname::RealNameClient::Create(Core->HttpClient(), Endpoint);
  AntiAddiction = realname::AntiAddictionClient::Create(RealName);
}

void RealNameFixture::ListenToHooks() {
  _hooks.clear();
  _hooks.push_back(CommonUiUtil::ShowMsgAction().Subscribe(
      [this](const auto&, const std::string& text, float seconds) { ShownToasts.emplace_back(text, seconds); }));
  _hooks.push_back(CommonUiUtil::ShowLoadingAction().Subscribe([this](const auto&...) { IsLoading = true; }));
  _hooks.push_back(CommonUiUtil::HideLoadingAction().Subscribe([this](const auto&) { IsLoading = false; }));
}

void RealNameFixture::LogPlayerIn() {
  const accounts::LoginReply reply{.Session = accounts::SessionInfoLite{.Token = Accounts.OpenSession(PlayerId)},
                                   .User = json::FromValue<accounts::UserProfile>(Accounts.User(PlayerId).Profile())};
  Manager().Login(kLoginType, reply);
}

}  // namespace quillmoor::test
