/*
 * Builds the two consent windows, fills them and passes the player's answers on. OnCreate wires
 * the buttons once, OnStart fills in the texts, and the answers go to the manager, which stores
 * them and completes the grant. A dismissed window is not used again, and the next Instance call
 * makes a new one; a cancelled one is only hidden and comes back with its texts. Links from both
 * windows go through OpenAgreement, which opens nothing but http and https pages in the manager's
 * web view.
 */
#include "quillmoor/services/consent/privacy_windows.h"

#include "quillmoor/kit/agents/agent_hub.h"
#include "quillmoor/kit/config/sdk_config_manager.h"
#include "quillmoor/kit/settings.h"
#include "quillmoor/kit/windows/common_ui_utils.h"
#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/net/url.h"
#include "quillmoor/platform/ui/window_template.h"
#include "quillmoor/services/consent/consent_document.h"
#include "quillmoor/services/consent/privacy_view_manager.h"
#include "quillmoor/services/web_view/web_view_client.h"

namespace quillmoor::services {
namespace {

// One row for each button of the consent window. OnCreate, OnStart and OnBack each list the rows,
// so a new button has to be added in all three. TextKey is looked up in the document's modalConfig
// and need not match the path: the refuse button takes its label from exitButton.
struct PopButton {
  std::string_view Path;
  std::string_view TextKey;
  // The button shows when this equals the stored grant: agree and refuse before consent, cancel
  // and reset after it.
  bool IsForGranted;
  bool OnlyCloses = false;
};

constexpr PopButton kAgree{"content/agreeButton", "agreeButton", false};
constexpr PopButton kRefuse{"content/refuseButton", "exitButton", false};
constexpr PopButton kCancel{"content/cancelButton", "cancelButton", true, true};
constexpr PopButton kReset{"content/resetButton", "disagreeButton", true};

template <class Window>
Window* InstanceOf(std::string_view path) {
  static AppStatic<Weak<Window>> instance;
  // A dismissed window still exists until the end of the frame; without the second test a caller
  // in that frame would get one about to vanish.
  if (*instance && !(*instance)->IsDismissed()) return instance->Get();
  const auto windowTemplate = ui::LoadTemplate(path);
  if (!windowTemplate) {
    LogError("path:{}没有找到隐私弹窗的预制体", path);
    return nullptr;
  }
  auto& object = ui::Instantiate(windowTemplate);
  *instance = &object.AddComponent<Window>();
  object.SetActive(false);
  return instance->Get();
}

std::string Unquoted(std::string_view url) {
  return ReplaceAll(url, "\"", "");
}

// A script, a file of the app's or another app's intent would run or show with the view's rights.
bool IsWebPage(const std::string& url) {
  const auto page = net::Url::TryParse(url);
  return page && (page->Scheme() == "http" || page->Scheme() == "https");
}

void OpenAgreement(const std::string& url, bool usesPublicDns) {
  // The link is tested before the web view is asked for, so a bad link is only logged while a
  // missing web view throws.
  if (!IsWebPage(url)) return LogWarning("The agreement's link is not a web page, so it is not opened: {}", url);
  const auto webView = PrivacyViewManager::Instance().GetWebviewClient();
  if (!webView) throw Error(ErrorKind::InvalidOperation, "The consent manager was given no web view");
  webView->ShowOrCreateWebview(
      url, OverrideWebviewSetting{.OpenPdns = usesPublicDns, .WebviewOrientation = WebviewOrientation::Portrait});
}

void OpenLink(const QuillmoorHyperlinkText::HyperlinkInfo& link) {
  const auto url = Unquoted(link.linkUrl);
  if (url.empty()) LogError("错误，链接为空");
  const auto config = kit::SdkConfigManager::gameConfig();
  OpenAgreement(url, config && config->Distro.BuildConfig.usePDns);
  LogInfo("android url{}", url);
}

// A listener of the game's that fails must not keep the withdrawal from being recorded.
void ConfirmWithdrawal() {
  LogFailureOf([] { kit::AgentHub::Instance().recvDisAgreePrivacy(""); });
  PrivacyViewManager::Instance().OnRefuseBtnClick();
}

void ShowEntry(SceneObject& entry, std::string text, std::function<void()> onClick) {
  entry.SetActive(true);
  ui::Find<ui::Label>(entry, "Text").SetText(std::move(text));
  ui::Find<ui::Button>(entry, ".").OnClick.Add(std::move(onClick));
}

}  // namespace

void PrivacyWindow::Show(SceneObject* parent, int sortingOrder, std::function<void()> onClose) {
  if (parent) Object().SetParent(parent);
  if (auto* canvas = Object().GetComponent<ui::Canvas>()) canvas->SortingOrder = sortingOrder;
  _onClose = std::move(onClose);
  Object().SetActive(true);
}

// Hidden at once, so that a second tap within the frame cannot give a second answer.
void PrivacyWindow::Dismiss() {
  _isDismissed = true;
  Object().SetActive(false);
  Object().Destroy();
}

// A copy runs, since the action may show the window again with another.
void PrivacyWindow::RunCloseAction() const {
  if (const auto action = _onClose) LogFailureOf(action);
}

PrivacyPopWindow* PrivacyPopWindow::Instance() {
  // OnCreate looks this component up in the new object, so the class must be known by name before
  // the template is instantiated.
  ComponentClasses::Register<QuillmoorHyperlinkText>("QuillmoorHyperlinkText");
  return InstanceOf<PrivacyPopWindow>("Prefabs/PrivacyPopWindow");
}

void PrivacyPopWindow::SetHyperLinkColor(float red, float green, float blue, float alpha) {
  _contentText->SetHyperLinkColorHtml({red, green, blue, alpha});
}

Task<std::optional<std::string>> PrivacyPopWindow::GetHTMLString(std::string url) {
  try {
    const auto http = PrivacyViewManager::Instance().agreementClient->HttpClient();
    auto response = co_await InCallerContext(
        http->Send({.Url = std::move(url), .MostBodyBytes = kit::Settings::Current()->MostReplyBytes}));
    if (response.Status == 200) co_return std::move(response.Body);
  } catch (...) {
    // The caller only needs to know that there is no page.
  }
  co_return std::nullopt;
}

bool PrivacyPopWindow::OnBack() {
  const bool isGranted = PrivacyViewManager::GetLocalGrantState();
  // Must follow the rule OnStart uses to show buttons. With consent given, cancel counts as shown
  // and only closing, and reset as shown; before it, agree and refuse are shown and neither only
  // closes, so no button stands for the Back key.
  const auto asShown = [isGranted](const PopButton& button) {
    return ui::QuestionButton{.Shown = button.IsForGranted == isGranted, .OnlyCloses = button.OnlyCloses};
  };
  return ui::BackOnQuestion({asShown(kAgree), asShown(kRefuse), asShown(kCancel), asShown(kReset)},
                            [this] { Cancel(); });
}

void PrivacyPopWindow::OnCreate() {
  const auto onClick = [this](const PopButton& button, void (PrivacyPopWindow::*action)()) {
    ui::Find<ui::Button>(Object(), button.Path).OnClick.Add([self = Weak(this), action] { (*self.*action)(); });
  };
  onClick(kAgree, &PrivacyPopWindow::Agree);
  onClick(kRefuse, &PrivacyPopWindow::Refuse);
  onClick(kCancel, &PrivacyPopWindow::Cancel);
  onClick(kReset, &PrivacyPopWindow::Withdraw);
  // Found here and not in OnStart, since SetHyperLinkColor may run on a window that was never
  // shown.
  _contentText = &ui::Find<QuillmoorHyperlinkText>(Object(), "content/Scroll View/Viewport/Content");
  _contentText->onHrefClick.Add(OpenLink);
}

void PrivacyPopWindow::OnStart() {
  const auto document = PrivacyViewManager::Instance().GetAssetJObject();
  auto modalConfig = document ? consent::ModalConfigOf(*document) : std::nullopt;
  if (!modalConfig) return;
  _modalConfig = std::move(*modalConfig);
  ui::Find<ui::Label>(Object(), "title").SetText(_modalConfig["title"].Text());
  _contentText->SetText(consent::ParseTextToHyperLinkText(_modalConfig["text"].Text(), *document));
  const bool isGranted = PrivacyViewManager::GetLocalGrantState();
  for (const auto& button : {kAgree, kRefuse, kCancel, kReset}) {
    auto& object = ui::Child(Object(), button.Path);
    ui::Find<ui::Label>(object, "Text").SetText(_modalConfig[button.TextKey].Text());
    object.SetActive(button.IsForGranted == isGranted);
  }
}

void PrivacyPopWindow::Agree() {
  PrivacyViewManager::Instance().OnAgreeBtnClick();
  Dismiss();
}

void PrivacyPopWindow::Refuse() {
  PrivacyViewManager::Instance().OnRefuseBtnClick();
  Dismiss();
}

void PrivacyPopWindow::Cancel() {
  RunCloseAction();
  Object().SetActive(false);
}

void PrivacyPopWindow::Withdraw() {
  // The question outlives this window, which is dismissed below without waiting for the answer;
  // hence ConfirmWithdrawal is a free function that uses only the manager and the agent hub.
  // Cancelling has no action, so the stored consent stays.
  kit::CommonUIUtils::ShowWindowTwoButton(_modalConfig["warningTitle"].Text(), _modalConfig["warningDesc"].Text(),
                                          _modalConfig["cancelButton"].Text(),
                                          _modalConfig["resetAndExitButton"].Text(), nullptr, ConfirmWithdrawal);
  RunCloseAction();
  Dismiss();
}

PrivacySumWindow* PrivacySumWindow::Instance() {
  return InstanceOf<PrivacySumWindow>("Prefabs/PrivacySumWindow");
}

bool PrivacySumWindow::OnBack() {
  RunCloseAction();
  Dismiss();
  return true;
}

void PrivacySumWindow::OnCreate() {
  // The template's own item is the pattern for the clones and, once the loop in OnStart is over,
  // the entry for the authorised agreements.
  _firstEntry = &ui::Child(Object(), "bg/Scroll View/Viewport/Content/item");
  _firstEntry->SetActive(false);
  ui::Find<ui::Button>(Object(), "bg/close").OnClick.Add([self = Weak(this)] { self->OnBack(); });
}

void PrivacySumWindow::OnStart() {
  // An absent document becomes JSON null, so the array test below covers that case too.
  const auto document = PrivacyViewManager::Instance().GetAssetJObject().value_or(nullptr);
  if (!document["agreements"].IsArray()) {
    LogError("下发的隐私json中，不存在字段agreements的值{}", document.Text());
    return;
  }
  std::vector<consent::AgreementLink> authorized;
  // With A and C authorised and B not, B gets a clone of its own, and the first entry shows A and
  // C joined. That entry is filled after the loop, since a clone made later would start with its
  // text.
  for (const auto& agreement : consent::LinksOf(document)) {
    if (agreement.IsAuthorized) {
      authorized.push_back(agreement);
      continue;
    }
    ShowEntry(ui::Clone(*_firstEntry, _firstEntry->Parent()), agreement.Name, [url = agreement.Url] {
      OpenAgreement(Unquoted(url), true);
      LogInfo("android url{}", url);
    });
  }
  ShowEntry(*_firstEntry, consent::JoinNames(authorized), [] { PrivacyViewManager::Instance().ShowPopWindow(); });
}

}  // namespace quillmoor::services
