#include "host/android/privacy_side.h"

#include "host/android/scripted_browser.h"
#include "quillmoor/platform/base/files.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/engine/app.h"
#include "quillmoor/platform/engine/frames.h"
#include "quillmoor/platform/json/value.h"
#include "quillmoor/platform/ui/controls.h"
#include "quillmoor/platform/ui/input.h"
#include "quillmoor/platform/ui/label.h"
#include "quillmoor/platform/ui/window_template.h"

namespace quillmoor::host {
namespace {

// The system's own window lies over everything the game draws.
constexpr std::string_view kWindow = R"(Consent .canvas sortingOrder=32767
  Scrim .scrim
  Panel .panel size=640,480
  Title .title size=568,40 pos=0,192
  Text .body size=568,296 pos=0,-2 fontSize=18 align=UpperLeft lineSpacing=1.15
  Refuse .secondary size=276,48 pos=-146,-184
  Agree .primary size=276,48 pos=146,-184
  Withdraw .secondary size=276,48 pos=-146,-184
  Cancel .primary size=276,48 pos=146,-184
)";

constexpr std::string_view kAgreed = "agreed";
constexpr std::string_view kLinkColor = "#3b6fe0";

// The document's text as rich text, each agreement's name a link to its page. The text is the activity's own, with
// no tags of its own.
std::string WithLinks(const json::Value& document) {
  std::string text = document["modalConfig"]["text"].Text();
  for (const auto& agreement : document["agreements"].AsArray()) {
    const std::string name = agreement["name"].Text();
    const std::string link =
        fmt::format("<color={}><u><link=\"{}\">{}</link></u></color>", kLinkColor, agreement["url"].Text(), name);
    text = ReplaceAll(text, name, link);
  }
  return text;
}

// Opens the agreement under the pointer in a page of its own, which its close button and Back close.
class AgreementLinks final : public Component, public ui::ClickHandler {
 public:
  void OnPointerClick(const ui::PointerEvent& event) override {
    const ui::TextLink* link = ui::Find<ui::Label>(Object(), ".").LinkAt(event.Position);
    if (!link) return;
    LogInfo("The consent screen opens {}", link->Id);
    auto& page = Object().AddComponent<ScriptedWebView>();
    page.OnShouldClose.Add([&page](bool&) { page.Destroy(); });
    page.Load(link->Id);
    page.Show(false, {});
  }
};

// Keeps the button off for as long as it takes to read what it now says.
Task<> OffWhileReading(Weak<ui::Button> button) {
  button->SetInteractable(false);
  co_await RealDelay(ConsentScreen::kReadingTime);
  if (button) button->SetInteractable(true);
}

}  // namespace

std::string SampleConsentDocument(std::string_view siteUrl) {
  const auto agreement = [&](const char* name, const char* page, bool isAuthorized) {
    return json::Object{{"name", name}, {"url", std::string(siteUrl) + page}, {"isAuthorized", isAuthorized}};
  };
  const json::Array agreements{agreement("《用户协议》", "/terms", true), agreement("《隐私政策》", "/privacy", true),
                               agreement("《第三方信息共享清单》", "/sharing", false)};
  const json::Object modalConfig{
      {"modalVisible", true},
      {"title", "个人信息保护指引"},
      {"text",
       "欢迎来到游戏！开始之前，请阅读《用户协议》和《隐私政策》，了解我们如何收集、使用和保护你的个人信息。\n\n"
       "为了提供登录、存档和防沉迷服务，我们需要使用你的设备标识与网络状态。与合作方共享的信息见"
       "《第三方信息共享清单》。\n\n你可以随时在设置中查看这些协议，或撤回你的同意。"},
      {"agreeButton", "同意并继续"},
      {"exitButton", "不同意并退出"},
      {"cancelButton", "取消"},
      {"disagreeButton", "撤回同意"},
      {"warningTitle", "撤回同意"},
      {"warningDesc", "撤回后将无法继续游戏，确定要撤回吗？"},
      {"resetAndExitButton", "撤回并退出"},
  };
  return json::Value(json::Object{{"id", "1"}, {"agreements", agreements}, {"modalConfig", modalConfig}}).ToString();
}

void InstallPrivacySide(JavaSide& java, std::string document, std::function<void()> showWindow) {
  java.Activity().Returns("callGetProtocolsJson", std::move(document));
  java.Activity().On("callShowPrivacy", [showWindow = std::move(showWindow)](const JavaArgs&) {
    if (showWindow) showWindow();
    return JavaValue();
  });
}

ConsentScreen::ConsentScreen(JavaSide& java, std::filesystem::path answerFile, std::string document)
    : _answerFile(std::move(answerFile)), _document(std::move(document)) {
  InstallPrivacySide(java, _document, [this] { Show(); });
}

ConsentScreen::~ConsentScreen() {
  Close();
}

Task<> ConsentScreen::Ask() {
  if (HasAgreed()) {
    _agreement.SetValue();
  } else {
    Show();
  }
  return _agreement.GetTask();
}

void ConsentScreen::Show() {
  if (_window) return;
  const auto texts = json::Parse(_document)["modalConfig"];
  auto& window = ui::Instantiate(ui::ParseTemplate(kWindow));
  _window = &window;
  window.AddComponent<ui::BackAction>([this] { PressBack(); });
  ui::Find<ui::Label>(window, "Title").SetText(texts["title"].Text());
  ui::Find<ui::Label>(window, "Text").SetText(WithLinks(json::Parse(_document)));
  ui::Child(window, "Text").AddComponent<AgreementLinks>();

  const bool agreed = HasAgreed();
  const std::pair<const char*, const char*> buttons[] = {
      {"Agree", "agreeButton"}, {"Refuse", "exitButton"}, {"Cancel", "cancelButton"}, {"Withdraw", "disagreeButton"}};
  for (const auto& [name, text] : buttons) {
    SceneObject& button = ui::Child(window, name);
    ui::Find<ui::Label>(button, "Text").SetText(texts[text].Text());
    const bool beforeAgreement = name == std::string_view("Agree") || name == std::string_view("Refuse");
    button.SetActive(beforeAgreement != agreed);
  }
  const auto on = [&](const char* name, std::function<void()> action) {
    ui::Find<ui::Button>(window, name).OnClick.Add(std::move(action));
  };
  on("Agree", [this] { Answer(true); });
  on("Refuse", [this] { Answer(false); });
  on("Withdraw", [this] { Withdraw(); });
  on("Cancel", [this] { Close(); });
}

// The first press warns, in the document's words, and a second withdraws once the warning has been on the screen for
// a while: the second press of a double-click only meets the button while it is off.
void ConsentScreen::Withdraw() {
  if (!_window) return;
  auto& window = *_window;
  const auto texts = json::Parse(_document)["modalConfig"];
  if (std::exchange(_warned, true)) return Answer(false);
  ui::Find<ui::Label>(window, "Title").SetText(texts["warningTitle"].Text());
  ui::Find<ui::Label>(window, "Text").SetText(texts["warningDesc"].Text());
  auto& button = ui::Find<ui::Button>(window, "Withdraw");
  ui::Find<ui::Label>(button.Object(), "Text").SetText(texts["resetAndExitButton"].Text());
  OffWhileReading(&button).Forget();
}

void ConsentScreen::PressBack() {
  if (HasAgreed()) Close();
}

bool ConsentScreen::HasAgreed() const {
  return FileExists(_answerFile) && ReadFileText(_answerFile) == kAgreed;
}

void ConsentScreen::Answer(bool agreed) {
  if (!agreed) _end = HasAgreed() ? Ending::Withdrawn : Ending::Refused;
  LogInfo("The consent screen was answered: {}",
          agreed ? "agreed" : (_end == Ending::Withdrawn ? "consent withdrawn" : "refused"));
  ReplaceFile(_answerFile, agreed ? kAgreed : "refused");
  Close();
  if (!agreed) return App::Quit();
  _agreement.SetValue();
}

void ConsentScreen::Close() {
  _warned = false;
  if (const auto window = std::exchange(_window, {})) window->Destroy();
}

}  // namespace quillmoor::host
