#include "quillmoor/accounts/sdk/account_sdk.h"
#include "quillmoor/accounts/sdk/window_flows/account_sdk_controller.h"
#include "quillmoor/kit/settings.h"
#include "quillmoor/kit/storage/crypt_util.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/json/value.h"
#include "quillmoor/platform/net/url.h"
#include "quillmoor/services/core/service_core.h"
#include "quillmoor/services/web_view/web_view_client.h"

// The operations of AccountSdk that open pages of the accounts site, and the site's addresses.

namespace quillmoor::accounts {
namespace {

using services::WebViewClient;
using JSMessage = WebViewClient::JSMessage;
using Text = const std::string&;

services::QuillmoorServiceCore& Core() {
  return *AccountStateManager::Instance().Core;
}

std::optional<std::string> ArgumentOf(const JSMessage& message, Text name) {
  const auto argument = message.Args.find(name);
  return argument == message.Args.end() ? std::nullopt : std::optional(argument->second);
}

bool HaveSameOrigin(Text first, Text second) {
  const auto one = net::Url::TryParse(first);
  const auto other = net::Url::TryParse(second);
  return one && other && one->Origin() == other->Origin();
}

// A page of the accounts site. The web view's events keep it alive from its opening until the view is released.
class AccountPage : public std::enable_shared_from_this<AccountPage> {
 public:
  virtual ~AccountPage() = default;

  void Open(std::string site, std::string_view name) {
    auto& view = *Core().WebViewClient;
    _site = std::move(site);
    const auto url = fmt::format("{}/loading?redirectTo=/{}?distroId={}", _site, name, Core().Context->DistroId());
    const services::OverrideWebviewSetting settings{
        .OpenPdns = AccountStateManager::Instance().Config->Distro.BuildConfig.usePDns,
        .WebviewOrientation = services::WebviewOrientation::Portrait,
        .IsFade = true,
        .IsShowToolBar = true};
    if (view.ShowOrCreateWebview(url, settings)) Listen(view);
  }

 protected:
  virtual void OnLoad(WebViewClient& view, int statusCode, Text url) = 0;
  virtual void OnMessage(const JSMessage& message) = 0;
  virtual void OnClose() {}

  // A link or a redirect may have led the view to another site.
  void HandOverToken(WebViewClient& view) const {
    if (HaveSameOrigin(view.CurrentUrl(), _site)) {
      view.InjectLoginToken(Core().Context->Token());
    } else {
      LogWarning("The page is not on the accounts site, so it gets no session");
    }
  }

 private:
  void Listen(WebViewClient& view) {
    const auto self = shared_from_this();
    _subscriptions.push_back(view.OnPageLoadFinish.Subscribe(std::bind_front(&AccountPage::OnLoad, self)));
    _subscriptions.push_back(view.OnJSMessageReceived.Subscribe(std::bind_front(&AccountPage::Receive, self)));
    _subscriptions.push_back(view.OnWebviewClosed.Subscribe([self](WebViewClient&) {
      self->_subscriptions.clear();
      self->OnClose();
    }));
  }

  void Receive(WebViewClient& view, const JSMessage& message) {
    LogInfo("webview message received WebViewClient{0}, message: {1}", WebViewClient::Version, message.Path);
    // A page on another site must not speak for the account, as by reporting it deleted.
    if (!HaveSameOrigin(view.CurrentUrl(), _site)) {
      return LogWarning("The page is not on the accounts site, so its message {} is ignored", message.Path);
    }
    if (message.Path != "refresh-token") return OnMessage(message);
    LogInfo("received refresh-token message, login again");
    HandOverToken(view);
  }

  std::string _site;
  std::vector<Subscription> _subscriptions;
};

// What a bind page attaches to the account.
struct Contact {
  std::string_view Page;
  std::string_view SuccessAction;
  std::string_view FailureAction;
  std::string_view DetailsKey;
  std::optional<std::string> User::* Field;
  void (*Raise)(Text state, Text extra);
};

constexpr Contact kPhone{"bind-phone", "bind-phone-success", "bind-phone-failure",
                         "phone",      &User::Phone,         SdkEvents::BindPhone};
constexpr Contact kEmail{"bind-email", "bind-email-success", "bind-email-failure",
                         "email",      &User::Email,         SdkEvents::BindEmail};

// Reports a success at once, and anything else when it is closed: until then the player may try again.
class BindPage final : public AccountPage {
 public:
  explicit BindPage(const Contact& contact) : _contact(contact) {}

 private:
  static constexpr char kBound[] = "0";
  static constexpr char kFailed[] = "1";
  static constexpr char kCancelled[] = "2";

  void OnLoad(WebViewClient& view, int statusCode, Text url) override {
    if (std::exchange(_hasLoaded, true)) return;
    LogInfo("webview load finish WebViewClient{0} ,statusCode:{1} url:{2}", WebViewClient::Version, statusCode, url);
    HandOverToken(view);
  }

  void OnMessage(const JSMessage& message) override {
    const auto action = ArgumentOf(message, "action-name");
    const bool isBound = action == _contact.SuccessAction;
    if (message.Path != "send-message" || (!isBound && action != _contact.FailureAction)) return;

    _state = isBound ? kBound : kFailed;
    _data = DetailsOf(message);
    if (!isBound) return;
    if (!_data.empty()) StoreContact();
    _contact.Raise(_state, _data);
  }

  void OnClose() override {
    if (_state != kBound) _contact.Raise(_state, _data);
  }

  static std::string DetailsOf(const JSMessage& message) {
    const auto data = ArgumentOf(message, "data");
    return data ? kit::CryptUtil::DecodeBase64(kit::CryptUtil::ConvertBase64URL2Base64(*data)).value_or("") : "";
  }

  void StoreContact() const {
    try {
      const auto details = json::Parse(_data);
      AccountStateManager::Instance().UpdateUser(_userId, _contact.Field, details[_contact.DetailsKey].AsString());
    } catch (const Error& error) {
      LogError("{}{}", error.Kind() == ErrorKind::JsonSyntax ? "JSON 格式错误: " : "发生错误: ", error.what());
    }
  }

  const Contact& _contact;
  // Whose page it is: the player may change accounts while it is open.
  const std::int64_t _userId = AccountStateManager::Instance().State().User.Id;
  bool _hasLoaded = false;
  std::string _state = kCancelled;
  std::string _data = "Cancel";
};

class LogOffPage final : public AccountPage {
  void OnLoad(WebViewClient& view, int statusCode, Text url) override {
    LogInfo("webview loaq finish WebViewClient{0} ,statusCode:{1} url:{2}", WebViewClient::Version, statusCode, url);
    HandOverToken(view);
  }

  void OnMessage(const JSMessage& message) override {
    if (message.Path != "logoff-finished") return;
    const auto state = ArgumentOf(message, "type").value_or("unknown");
    LogInfo("received logoff-finished message, state:{}", state);
    SdkEvents::OnLogoffAction(true, {.State = state});
    LogInfo("received logoff-finished message,do logout");
    AccountSdkController::LogoutAll();
  }
};

}  // namespace

void AccountSdk::BindPhone() const {
  Require("BindPhone");
  std::make_shared<BindPage>(kPhone)->Open(GetDomain(), kPhone.Page);
}

void AccountSdk::BindEmail() const {
  Require("BindEmail");
  std::make_shared<BindPage>(kEmail)->Open(GetDomain(), kEmail.Page);
}

void AccountSdk::LogOff() const {
  Require("LogOff");
  std::make_shared<LogOffPage>()->Open(GetDomain(), "new-logoff-account");
}

std::string AccountSdk::GetDomain() const {
  const auto settings = kit::Settings::Current();
  const auto endpoint = net::Url::TryParse(AccountStateManager::Instance().Client.UserAuth.BaseUrl());
  const auto hostEndsWith = [&](Text suffix) {
    return endpoint && !suffix.empty() && endpoint->Host().ends_with(suffix);
  };
  if (hostEndsWith(settings->TestHostSuffix)) return settings->TestAccountsSite;
  if (hostEndsWith(settings->InternalHostSuffix)) return settings->InternalAccountsSite;
  return settings->AccountsSite;
}

std::string AccountSdk::GetLogOffURL() const {
  return kit::Settings::Current()->AccountsSite + "/logoff-account";
}

}  // namespace quillmoor::accounts
