#include "host/android/scripted_browser.h"

#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/net/url.h"
#include "quillmoor/platform/ui/controls.h"
#include "quillmoor/platform/ui/input.h"
#include "quillmoor/platform/ui/label.h"
#include "quillmoor/platform/ui/window_template.h"

namespace quillmoor::host {
namespace {

constexpr std::string_view kWindow = R"(Browser .canvas sortingOrder=32767
  Page at=fill Image color=#ffffff
    Title .title "网页" at=fill-top pos=0,-20 size=0,40
    Address .note at=fill size=-64,0 align=MiddleCenter richText=false
    Close .close
)";

// What comes before the separator and what after; without one, all of it comes before.
std::pair<std::string, std::string> Cut(const std::string& text, std::string_view separator) {
  const auto at = text.find(separator);
  return {text.substr(0, at), at == text.npos ? "" : text.substr(at + separator.size())};
}

}  // namespace

void ScriptedWebView::Navigate(const std::string& url) {
  Load(url);
  FinishLoading();
}

void ScriptedWebView::Send(const std::string& rawMessage) {
  const auto [scheme, rest] = Cut(rawMessage, "://");
  const auto [path, query] = Cut(rest, "?");
  ui::WebMessage message{rawMessage, scheme, path, {}};
  for (const auto& argument : Split(query, '&')) {
    const auto [name, value] = Cut(argument, "=");
    if (!name.empty()) message.Args[net::UnescapeUrlData(name)] = net::UnescapeUrlData(value);
  }
  OnMessageReceived.Raise(message);
}

bool ScriptedWebView::PressClose() {
  bool mayClose = true;
  OnShouldClose.Raise(mayClose);
  return mayClose;
}

void ScriptedWebView::Show(bool, Duration) {
  if (_window) return;
  _window = &ui::Instantiate(ui::ParseTemplate(kWindow));
  ui::Find<ui::Button>(*_window, "Page/Close").OnClick.Add([self = Weak(this)] { self->PressClose(); });
  _window->AddComponent<ui::BackAction>([self = Weak(this)] { self->PressClose(); });
  Load(_url);
}

bool ScriptedWebView::Hide(bool, Duration) {
  const auto window = std::exchange(_window, {});
  if (!window) return false;
  window->DestroyNow();
  return true;
}

void ScriptedWebView::Load(const std::string& url) {
  _url = url;
  if (_window) ui::Find<ui::Label>(*_window, "Page/Address").SetText(_url);
}

void ScriptedWebView::Evaluate(const std::string& script, ScriptCallback onDone) {
  Scripts.push_back(script);
  onDone("0", "");
}

ScriptedWebView* ScriptedBrowser::ShownView() {
  for (auto* view : Scene::FindComponents<ScriptedWebView>()) {
    if (view->IsShown()) return view;
  }
  return nullptr;
}

}  // namespace quillmoor::host
