#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "quillmoor/platform/engine/device.h"
#include "quillmoor/platform/ui/web_view.h"
#include "quillmoor/services/web_view/webview_setting.h"

namespace quillmoor::services {

// The game's one in-app browser view: opens pages with an orientation of their own and turns their script messages into
// events. The view is destroyed whenever it closes, and made anew by the next load. What needs a view while there is
// none, as when the host has installed no browser, logs a warning and changes nothing. Main thread only.
class WebViewClient {
 public:
  static constexpr std::string_view Version = "1.0.2";
  static constexpr std::string_view TAG = "WebviewProxy";

  using JSMessage = ui::WebMessage;
  using Override = std::optional<OverrideWebviewSetting>;

  struct JSEvaluateResult {
    bool IsOk = false;
    std::string ResultCode;
    std::string Extra;
  };

  // `width` is the screen's long side and `height` its short one.
  static void SetGameOrientationAndSize(GameOrientation gameOrientation, int width, int height);
  static bool IsLandscape(ScreenOrientation orientation);
  // Callers use this spelling: keep it.
  static bool IsTheSameOrientatio(ScreenOrientation screen, GameOrientation game);

  static void SetWebContentsDebuggingEnabled(bool enabled);
  static void SetWebviewLogState(bool isOpen, int level);
  static void ClearCookies();

  // 0 and the empty text when the user agent names no such version.
  static int GetChromeBigVersionByUA(const std::string& userAgent);
  static std::string GetChromeVersionByUA(const std::string& userAgent);

  explicit WebViewClient(services::WebviewSetting webviewSetting);
  WebViewClient(const WebViewClient&) = delete;
  WebViewClient& operator=(const WebViewClient&) = delete;
  ~WebViewClient();

  ui::WebView* GetOrCreateWebView();
  void RePrepareWebview() { GetOrCreateWebView(); }
  ui::WebView* GetWebView() const { return _view.Get(); }

  // Loads the page and shows it. Tells whether it did: not while another page is open.
  bool ShowOrCreateWebview(const std::string& url, const Override& settings = {});

  // The same in two steps.
  void Load(const std::string& url);
  void LoadHTMLString(const std::string& htmlString, const std::string& baseUrl);
  void Show(const Override& settings = {});

  bool IsShowing() const { return _isShowing; }
  // Empty without a view.
  std::string CurrentUrl() const { return _view ? _view->Url() : ""; }

  bool Hide();
  // Asks nobody.
  void Close();

  void UpdateFrame();
  void SetPauseUpdateFrame(bool paused);
  void CleanCache();

  void EvaluateJavaScript(const std::string& js, std::function<void(WebViewClient&, const JSEvaluateResult&)> handler);
  // Makes the token the "session" cookie of whatever page is loaded, so check `CurrentUrl` first.
  void InjectLoginToken(const std::string& token);

  Event<WebViewClient&, int /*code*/, const std::string& /*message*/> OnPageLoadError;
  Event<WebViewClient&, int /*statusCode*/, const std::string& /*url*/> OnPageLoadFinish;
  Event<WebViewClient&, const JSMessage&> OnJSMessageReceived;
  Event<WebViewClient&, ScreenOrientation> OnOrientationChangedEvent;
  // The player wants to close the view. It stays open if `mayClose` is false after the last handler.
  Event<WebViewClient&, bool& /*mayClose*/> OnWebviewShouldClose;
  // After every release of the view, whoever closed it.
  Event<WebViewClient&> OnWebviewClosed;

  const services::WebviewSetting WebviewSetting;

 private:
  ui::WebView* ViewOrWarn() const;
  void ApplySettings(ui::WebView& view) const;
  void Place(ui::WebView& view) const;
  void AttachSettingOverride(const Override& settings);
  void TurnTo(WebviewOrientation orientation);
  bool PrepareToLoad(const std::string& content, std::string_view name);
  void Present(const Override& settings, std::string_view frameLogLine);
  void PollOrientation(std::string_view frameLogLine);

  // Callers use this spelling: keep it.
  void RegistEvents();
  void OnShouldClose(bool& mayClose);
  void OnMessageReceived(JSMessage message);
  void ReleaseWebView();

  Weak<SceneObject> _go;
  Weak<ui::WebView> _view;
  std::vector<Subscription> _viewEvents;
  Subscription _orientationPoll;
  Duration _nextPoll{};
  ScreenOrientation _currentOrientation = ScreenOrientation::Unknown;
  bool _isShowing = false;
  bool _hasChangedOrientation = false;
  // Lets a script's late answer find out whether this client is still there.
  const std::shared_ptr<WebViewClient*> _self = std::make_shared<WebViewClient*>(this);
};

}  // namespace quillmoor::services
