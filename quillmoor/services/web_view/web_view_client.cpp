#include "quillmoor/services/web_view/web_view_client.h"

#include "quillmoor/kit/agents/agent_hub.h"
#include "quillmoor/kit/logging/log_utils.h"
#include "quillmoor/kit/settings.h"
#include "quillmoor/kit/storage/crypt_util.h"
#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/numbers.h"
#include "quillmoor/platform/base/regex.h"
#include "quillmoor/platform/engine/frames.h"
#include "quillmoor/platform/json/value.h"

namespace quillmoor::services {
namespace {

using ui::WebBrowser;

constexpr std::chrono::milliseconds kTransition(400);
constexpr std::chrono::milliseconds kPollInterval(500);
constexpr int kLogOff = 99;
constexpr std::string_view kAlreadyOpen = "Webview Is Already Open";
constexpr std::string_view kToolbarNeedsFullScreen = "Error,ToolBar Only Show in FullScreen Mode";

struct GameScreen {
  GameOrientation Orientation = GameOrientation::Portrait;
  float LongSide = 0;
  float ShortSide = 0;
};

AppStatic<GameScreen> game;

template <class... Args>
void Trace(fmt::format_string<Args...> format, Args&&... args) {
  kit::LogUtils::ShowLog(WebViewClient::TAG, fmt::format(format, std::forward<Args>(args)...));
}

std::string_view TextOf(bool flag) {
  return flag ? "True" : "False";
}

bool IsLandscapeGame(GameOrientation orientation) {
  return orientation == GameOrientation::LandscapeLeft || orientation == GameOrientation::LandscapeAuto;
}

// Turning first makes the automatic rotation start from the game's own side.
void RestoreOrientation() {
  using enum GameOrientation;
  const auto own = game->Orientation;
  Screen::SetOrientation(IsLandscapeGame(own) ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait);
  if (own == PortraitAuto || own == LandscapeAuto) Screen::SetOrientation(ScreenOrientation::AutoRotation);
}

void DecryptCustomData(std::map<std::string, std::string>& args) {
  const auto sealed = args.find("promote_custom_data");
  if (sealed == args.end()) return;
  try {
    auto plain = kit::CryptUtil::DecryptAESBase64URL(sealed->second, kit::Settings::Current()->WebViewMessageKey);
    args["data"] = std::move(plain);
  } catch (const std::exception& error) {
    LogError(Describe(error));
  }
}

}  // namespace

void WebViewClient::SetGameOrientationAndSize(GameOrientation gameOrientation, int width, int height) {
  Trace("Set SetGameOrientationAndSize {} width:{} height:{}", EnumName(gameOrientation), width, height);
  *game = {gameOrientation, static_cast<float>(width), static_cast<float>(height)};
}

bool WebViewClient::IsLandscape(ScreenOrientation orientation) {
  if (orientation == ScreenOrientation::AutoRotation) return Screen::Width() > Screen::Height();
  return orientation == ScreenOrientation::LandscapeLeft || orientation == ScreenOrientation::LandscapeRight;
}

bool WebViewClient::IsTheSameOrientatio(ScreenOrientation screen, GameOrientation game) {
  return IsLandscape(screen) == IsLandscapeGame(game);
}

void WebViewClient::SetWebContentsDebuggingEnabled(bool enabled) {
  if (const auto& browser = WebBrowser::Installed()) browser->SetContentsDebugging(enabled);
}

void WebViewClient::SetWebviewLogState(bool isOpen, int level) {
  if (const auto& browser = WebBrowser::Installed()) browser->SetLogLevel(isOpen ? level : kLogOff);
  kit::LogUtils::SetLogEnbale(std::string(TAG), isOpen);
}

void WebViewClient::ClearCookies() {
  if (const auto& browser = WebBrowser::Installed()) browser->ClearCookies();
}

int WebViewClient::GetChromeBigVersionByUA(const std::string& userAgent) {
  const auto match = Regex(R"(Chrome/(\d+))").Find(userAgent);
  const auto version = match ? TryParseInteger<int>(match->Groups[1]) : std::nullopt;
  if (version) Trace("Get ChromeBigVersion Success :{}", *version);
  return version.value_or(0);
}

std::string WebViewClient::GetChromeVersionByUA(const std::string& userAgent) {
  const auto match = Regex(R"(Chrome/(\d+\.\d+\.\d+\.\d+))").Find(userAgent);
  if (match) Trace("Get ChromeVersion Success :{}", match->Groups[1]);
  return match ? match->Groups[1] : "";
}

WebViewClient::WebViewClient(services::WebviewSetting webviewSetting)
    : WebviewSetting(std::move(webviewSetting)),
      _go(&SceneObject::Create(std::string(TAG), &kit::AgentHub::Instance().Object())) {
  GetOrCreateWebView();
}

WebViewClient::~WebViewClient() {
  if (_go) _go->Destroy();
}

ui::WebView* WebViewClient::GetOrCreateWebView() {
  const auto& browser = WebBrowser::Installed();
  if (_view || !_go || !browser) return _view.Get();
  Trace("Start Create Webview");
  Trace("SetAllowAutoPlay:{}", TextOf(WebviewSetting.IsAutoPlay));
  browser->UsePublicDns(WebviewSetting.OpenPdns);
  auto view =
      browser->MakeView({WebviewSetting.IsFullScreen, WebviewSetting.IsAllowInlinePlay, WebviewSetting.IsAutoPlay});
  _view = view.get();
  _go->Attach(std::move(view));
  ApplySettings(*_view);
  return _view.Get();
}

bool WebViewClient::ShowOrCreateWebview(const std::string& url, const Override& settings) {
  if (_isShowing) {
    LogWarning(kAlreadyOpen);
    return false;
  }
  if (!PrepareToLoad(url, "url")) return false;
  _isShowing = true;
  AttachSettingOverride(settings);
  _view->Load(url);
  Present(settings, "Detect has Change Orientation Execute UpdateFrame");
  return true;
}

void WebViewClient::Load(const std::string& url) {
  if (PrepareToLoad(url, "url")) _view->Load(url);
}

void WebViewClient::LoadHTMLString(const std::string& htmlString, const std::string& baseUrl) {
  if (PrepareToLoad(htmlString, "htmlString")) _view->LoadHtml(htmlString, baseUrl);
}

void WebViewClient::Show(const Override& settings) {
  if (!ViewOrWarn()) return;
  if (std::exchange(_isShowing, true)) {
    _view->Show(settings ? settings->IsFade : WebviewSetting.IsFade, kTransition);
    return LogWarning(kAlreadyOpen);
  }
  AttachSettingOverride(settings);
  Present(settings, "Detect has Changed Orientation Execute UpdateFrame");
}

bool WebViewClient::Hide() {
  if (!ViewOrWarn()) return false;
  _view->SetToolbarShown(false);
  return _view->Hide(false, kTransition);
}

void WebViewClient::Close() {
  _view ? ReleaseWebView() : Trace("Call Close API ,But Has Auto Release By ");
}

void WebViewClient::UpdateFrame() {
  if (ViewOrWarn()) _view->UpdateFrame();
}

void WebViewClient::SetPauseUpdateFrame(bool paused) {
  if (ViewOrWarn()) _view->PauseFrameUpdates(paused);
}

void WebViewClient::CleanCache() {
  if (ViewOrWarn()) _view->CleanCache();
}

void WebViewClient::EvaluateJavaScript(const std::string& js,
                                       std::function<void(WebViewClient&, const JSEvaluateResult&)> handler) {
  const auto report = [weak = std::weak_ptr(_self), handler](const std::string& code, const std::string& data) {
    if (const auto self = weak.lock(); self && handler) handler(**self, {code == "0", code, data});
  };
  ViewOrWarn() ? _view->Evaluate(js, report) : report("", "");
}

void WebViewClient::InjectLoginToken(const std::string& token) {
  // A JSON string is a script's string literal. Every page that gets a session is https, so the cookie never goes
  // over plain http.
  const auto script = fmt::format(
      "(function () {{ var store = function () {{ document.cookie = \"session=\" + {} + \"; path=/; Secure\"; }}; "
      "if (typeof document !== \"undefined\" && document) store(); else window.addEventListener(\"load\", store); "
      "}})();",
      json::Value(token).ToString());
  EvaluateJavaScript(script, [](WebViewClient&, const JSEvaluateResult& result) {
    result.IsOk ? Trace("执行 JS 成功 {}", result.ResultCode) : Trace("执行 JS 失败");
  });
}

ui::WebView* WebViewClient::ViewOrWarn() const {
  if (!_view) LogWarning("Webview is null");
  return _view.Get();
}

void WebViewClient::ApplySettings(ui::WebView& view) const {
  const auto& setting = WebviewSetting;
  view.SetToolbarShown(setting.IsShowToolBar && setting.IsFullScreen);
  if (setting.IsShowToolBar) setting.IsFullScreen ? Trace("EmbeddedToolbar Show") : LogError(kToolbarNeedsFullScreen);
  Place(view);
  view.SetLook({.UseWideViewPort = setting.IsUseWideViewPort,
                .ShowSpinnerWhileLoading = setting.IsShowSpinnerWhileLoading,
                .CalloutEnabled = setting.IsCalloutEnabled,
                .Background = setting.BackGroundColor});
  view.SetUserAgent(view.UserAgent() + setting.UserAgent);
}

void WebViewClient::Place(ui::WebView& view) const {
  if (WebviewSetting.IsFullScreen) return Trace("IsFullScreen true");
  if (WebviewSetting.ReferenceRectTransform) {
    Trace("Set RectTransform To Webview");
    return view.Follow(*WebviewSetting.ReferenceRectTransform);
  }
  const auto& frame = WebviewSetting.Frame;
  if (frame == ui::Rect()) {
    LogError(
        "Webview is not fullscreen mode ,but also not set ReferenceRectTransform and Frame,This will make the Webview "
        "invisible");
  }
  Trace("Set Frame To Webview,Frame:({}, {}, {}, {})", frame.X, frame.Y, frame.Width, frame.Height);
  view.SetFrame(frame);
}

void WebViewClient::AttachSettingOverride(const Override& settings) {
  if (WebviewSetting.IsFullScreen) TurnTo(settings ? settings->WebviewOrientation : WebviewSetting.WebviewOrientation);
  if (!settings) return;
  WebBrowser::Installed()->UsePublicDns(settings->OpenPdns);
  _view->SetToolbarShown(WebviewSetting.IsFullScreen && settings->IsShowToolBar);
  if (!WebviewSetting.IsFullScreen) LogError(kToolbarNeedsFullScreen);
}

void WebViewClient::TurnTo(WebviewOrientation orientation) {
  const bool asItIs = orientation == WebviewOrientation::None;
  const bool landscape = asItIs ? IsLandscape(Screen::Orientation()) : orientation == WebviewOrientation::LandscapeLeft;
  _view->SetFrame(landscape ? ui::Rect{0, 0, game->LongSide, game->ShortSide}
                            : ui::Rect{0, 0, game->ShortSide, game->LongSide});
  if (asItIs) return;
  Screen::SetOrientation(landscape ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait);
  Trace("NeedChangeOrientation: {} from {} to  {}", TextOf(IsLandscapeGame(game->Orientation) != landscape),
        EnumName(game->Orientation), EnumName(orientation));
}

bool WebViewClient::PrepareToLoad(const std::string& content, std::string_view name) {
  if (content.empty()) {
    LogError("The {} you want open with webview IsNullOrEmpty", name);
    return false;
  }
  GetOrCreateWebView();
  if (!ViewOrWarn()) return false;
  if (_viewEvents.empty()) RegistEvents();
  return true;
}

void WebViewClient::Present(const Override& settings, std::string_view frameLogLine) {
  _currentOrientation = Screen::Orientation();
  _nextPoll = {};
  _orientationPoll = Frames::OnFixedStep().Subscribe([this, frameLogLine] { PollOrientation(frameLogLine); });
  _view->Show(settings ? settings->IsFade : WebviewSetting.IsFade, kTransition);
}

void WebViewClient::PollOrientation(std::string_view frameLogLine) {
  if (Time::UnscaledElapsed() < _nextPoll) return;
  _nextPoll = Time::UnscaledElapsed() + kPollInterval;
  if (const auto now = Screen::Orientation(); now != _currentOrientation) {
    Trace(" currentOrientation:{} newOrientation:{}", NameOf(_currentOrientation), NameOf(now));
    _currentOrientation = now;
    _hasChangedOrientation = true;
    OnOrientationChangedEvent.Raise(*this, now);
  }
  if (!_hasChangedOrientation) return;
  Trace("{}", frameLogLine);
  UpdateFrame();
}

void WebViewClient::RegistEvents() {
  _viewEvents.push_back(_view->OnShouldClose.Subscribe([this](bool& mayClose) { OnShouldClose(mayClose); }));
  _viewEvents.push_back(
      _view->OnMessageReceived.Subscribe([this](const auto& message) { OnMessageReceived(message); }));
  _viewEvents.push_back(_view->OnPageFinished.Subscribe(
      [this](int status, const auto& url) { OnPageLoadFinish.Raise(*this, status, url); }));
  _viewEvents.push_back(_view->OnLoadingError.Subscribe([this](int code, const auto& message, const auto& payload) {
    Trace("Page load error code:{} message:{} payload:{}", code, message, payload);
    OnPageLoadError.Raise(*this, code, message);
  }));
}

void WebViewClient::OnShouldClose(bool& mayClose) {
  const auto asking = _view;
  mayClose = true;
  if (!OnWebviewShouldClose.Empty()) {
    OnWebviewShouldClose.Raise(*this, mayClose);
    Trace("External OnWebviewShouldClose callback override flag {}", TextOf(mayClose));
  }
  // A handler may have closed this view itself, and even opened the next.
  if (mayClose && _view && _view.Get() == asking.Get()) ReleaseWebView();
}

void WebViewClient::OnMessageReceived(JSMessage message) {
  DecryptCustomData(message.Args);
  Trace("Webview 收到来自JS的消息 message.Path:{} message.Scheme:{} message.RawMessage:{}", message.Path,
        message.Scheme, message.RawMessage);
  OnJSMessageReceived.Raise(*this, message);
}

void WebViewClient::ReleaseWebView() {
  Trace("Start Release Webview");
  _viewEvents.clear();
  if (WebviewSetting.IsFullScreen) RestoreOrientation();
  _orientationPoll.Reset();
  std::exchange(_view, {})->Destroy();
  _isShowing = _hasChangedOrientation = false;
  Trace("End Release Webview");
  OnWebviewClosed.Raise(*this);
}

}  // namespace quillmoor::services
