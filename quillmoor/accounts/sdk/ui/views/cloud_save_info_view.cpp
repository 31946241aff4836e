#include "quillmoor/accounts/sdk/ui/views/cloud_save_info_view.h"

#include "quillmoor/accounts/sdk/localization/localization.h"
#include "quillmoor/accounts/sdk/ui/views/window_rules.h"
#include "quillmoor/kit/settings.h"
#include "quillmoor/platform/engine/app.h"
#include "quillmoor/platform/ui/scroll_rect.h"

namespace quillmoor::accounts {
namespace {

constexpr std::string_view kScrollView = "Content/Scroll View";
constexpr std::string_view kDetailText = "Content/Scroll View/Viewport/Content/Text";

std::string_view ExplanationTerm() {
  return AccountStateManager::Instance().OnlyLoginByOAuth() ? "cloudsave/quillmoor_channel_account_info"
                                                            : "cloudsave/quillmoor_account_info";
}

}  // namespace

void CloudSaveInfoView::InitView() {
  WhenClicked("Title/ExitBtn", [this] { HideView(); });
  WhenClicked("Content/Btns/CloudSaveInfoBtn", [] { App::OpenUrl(kit::Settings::Current()->CloudSaveWebUrl); });
  const bool linked = AccountStateManager::Instance().OnlyLoginByOAuth();
  At("Content/Btns").SetActive(linked);
  ui::RectOf(At(kScrollView)).SetOffsetMin({30, linked ? 138.85f : 30});

  SolveCnText();
  Keep(Localization::Instance().OnLocalizeEvent.Subscribe([this] { SolveCnText(); }));
  Localize({
      {"Title/Text", "cloudsave/account&cloudsave"},
      {kDetailText, ExplanationTerm()},
      {"Content/Btns/CloudSaveInfoBtn/Text", "cloudsave/more_cloudsave_info"},
  });
  FormView::InitView();
}

void CloudSaveInfoView::ShowView(const ViewArguments& objects) {
  Get<ui::ScrollRect>(kScrollView).SetNormalizedPosition(1, ui::kVertical);
  FormView::ShowView(objects);
}

// A language without the text gets the Chinese one, like every other label.
void CloudSaveInfoView::SolveCnText() {
  const std::string chinese = Localization::Instance().GetNetLocalization(ExplanationTerm(), "Chinese", "");
  Get<ui::Label>(kDetailText).SetText(Localized(ExplanationTerm(), chinese));
}

}  // namespace quillmoor::accounts
