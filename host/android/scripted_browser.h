#pragma once

#include <string>
#include <vector>

#include "quillmoor/platform/ui/web_view.h"

// An in-app browser that fetches nothing: it shows the address, and a script plays the page. Main thread only.

namespace quillmoor::host {

class ScriptedWebView final : public ui::WebView {
 public:
  // What the page does. `Navigate` is a redirect or a link, and a message is "<scheme>://<path>?<args>".
  void FinishLoading(int statusCode = 200) { OnPageFinished.Raise(statusCode, std::string(_url)); }
  void Navigate(const std::string& url);
  void Send(const std::string& rawMessage);

  // What the player does with the close button. Tells whether the view may close.
  bool PressClose();

  bool IsShown() const { return static_cast<bool>(_window); }

  void Show(bool fade, Duration transition) override;
  bool Hide(bool fade, Duration transition) override;
  void SetToolbarShown(bool shown) override { ToolbarShown = shown; }
  void Load(const std::string& url) override;
  void LoadHtml(const std::string&, const std::string& baseUrl) override { Load(baseUrl); }
  std::string Url() const override { return _url; }
  void Evaluate(const std::string& script, ScriptCallback onDone) override;
  void CleanCache() override {}
  void SetFrame(ui::Rect frame) override { Frame = frame; }
  void Follow(ui::RectTransform& reference) override { Frame = reference.WorldRect(); }
  void UpdateFrame() override { ++FrameUpdates; }
  void PauseFrameUpdates(bool) override {}
  void SetLook(const ui::WebViewLook&) override {}
  std::string UserAgent() const override { return _userAgent; }
  void SetUserAgent(const std::string& userAgent) override { _userAgent = userAgent; }

  std::vector<std::string> Scripts;
  ui::Rect Frame;
  int FrameUpdates = 0;
  bool ToolbarShown = false;

 private:
  void OnDestroy() override { Hide(false, {}); }

  std::string _url;
  std::string _userAgent = "Browser/1.0";
  Weak<SceneObject> _window;
};

class ScriptedBrowser final : public ui::WebBrowser {
 public:
  // For this run of the app.
  static void Install() { WebBrowser::Install(std::make_shared<ScriptedBrowser>()); }

  // The view that is on the screen, or null.
  static ScriptedWebView* ShownView();

  std::unique_ptr<ui::WebView> MakeView(const ViewOptions&) override { return std::make_unique<ScriptedWebView>(); }
  void UsePublicDns(bool use) override { UsesPublicDns = use; }
  void SetContentsDebugging(bool) override {}
  void SetLogLevel(int) override {}
  void ClearCookies() override {}

  bool UsesPublicDns = false;
};

}  // namespace quillmoor::host
