#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "quillmoor/platform/async/timers.h"
#include "quillmoor/platform/base/color.h"
#include "quillmoor/platform/base/event.h"
#include "quillmoor/platform/ui/widget.h"

// The in-app browser, which the host supplies. Main thread only.

namespace quillmoor::ui {

// What a page sends by opening "<scheme>://<path>?<args>".
struct WebMessage {
  std::string RawMessage;
  std::string Scheme;
  std::string Path;
  std::map<std::string, std::string> Args;
};

struct WebViewLook {
  bool UseWideViewPort = false;
  bool ShowSpinnerWhileLoading = false;
  bool CalloutEnabled = false;
  Color Background = kWhite;
};

// One browser view. Destroying the component takes it off the screen.
class WebView : public Component {
 public:
  // The result code is "0" for a script that ran.
  using ScriptCallback = std::function<void(const std::string& resultCode, const std::string& data)>;

  Event<int /*statusCode*/, const std::string& /*url*/> OnPageFinished;
  Event<int /*code*/, const std::string& /*message*/, const std::string& /*payload*/> OnLoadingError;
  Event<const WebMessage&> OnMessageReceived;
  // The player wants to close the view.
  Event<bool& /*mayClose*/> OnShouldClose;

  virtual void Show(bool fade, Duration transition) = 0;
  virtual bool Hide(bool fade, Duration transition) = 0;
  virtual void SetToolbarShown(bool shown) = 0;

  virtual void Load(const std::string& url) = 0;
  virtual void LoadHtml(const std::string& html, const std::string& baseUrl) = 0;
  // Of the page that is showing now, after any redirect or link.
  virtual std::string Url() const = 0;
  virtual void Evaluate(const std::string& script, ScriptCallback onDone) = 0;
  virtual void CleanCache() = 0;

  // In screen pixels.
  virtual void SetFrame(Rect frame) = 0;
  virtual void Follow(RectTransform& reference) = 0;
  virtual void UpdateFrame() = 0;
  virtual void PauseFrameUpdates(bool paused) = 0;

  virtual void SetLook(const WebViewLook& look) = 0;
  virtual std::string UserAgent() const = 0;
  virtual void SetUserAgent(const std::string& userAgent) = 0;
};

// Makes the views, and holds what they share.
class WebBrowser {
 public:
  // What has to be known before a view is made.
  struct ViewOptions {
    bool FullScreen = false;
    bool AllowInlinePlay = false;
    bool AutoPlay = false;
  };

  virtual ~WebBrowser() = default;

  // For this run of the app.
  static void Install(std::shared_ptr<WebBrowser> browser);
  // Null until the host installs one.
  static std::shared_ptr<WebBrowser> Installed();

  virtual std::unique_ptr<WebView> MakeView(const ViewOptions& options) = 0;
  virtual void UsePublicDns(bool use) = 0;
  virtual void SetContentsDebugging(bool enabled) = 0;
  virtual void SetLogLevel(int level) = 0;
  virtual void ClearCookies() = 0;
};

}  // namespace quillmoor::ui
