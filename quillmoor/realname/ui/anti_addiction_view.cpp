/*
 * Runs the anti-addiction window from opening to logout or quit. Show raises the show event, opens
 * or reuses the single window and fills it in, while OnCreate ties each button to its action once
 * per window. RefreshView sets the fixed texts and picks the visible buttons from the notice flag
 * and the configuration; it runs on enabling, on a language change and at the end of Show.
 */
#include "quillmoor/realname/ui/anti_addiction_view.h"

#include "quillmoor/accounts/sdk/events/sdk_events.h"
#include "quillmoor/accounts/sdk/localization/localization.h"
#include "quillmoor/accounts/sdk/window_flows/account_sdk_controller.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/engine/app.h"
#include "quillmoor/realname/common/real_name_config_manager.h"

namespace quillmoor::realname {
namespace {

constexpr std::string_view kQuitButton = "content/buttonGroup/quitButton";
constexpr std::string_view kLogoutButton = "content/buttonGroup/changeAccountButton";
constexpr std::string_view kConfirmButton = "content/buttonGroup/confirmButton";

constexpr std::pair<std::string_view, std::string_view> kTermsByPath[] = {
    {"title", "realname/tips"},
    {kQuitButton, "realname/exit_game"},
    {kLogoutButton, "cloudsave/logout"},
    {kConfirmButton, "realname/known"},
};

void ChangeAccount() {
  // The notice is closed first, so its close event is raised before the logout starts.
  AntiAddictionView::DoDestroy();
  accounts::AccountSdkController::LogoutAll();
}

}  // namespace

AntiAddictionView& AntiAddictionView::Show(const std::string& text, bool justNotice) {
  accounts::SdkEvents::OnShouldShowAntiAddictionView("");
  auto& view = Open();
  // Open may hand back a window that still has the previous call's flag, and enabling it refreshes
  // with that old flag. The flag is therefore set here and the view refreshed again below.
  view._justShowNotice = justNotice;
  view.RefreshDesc(text);
  view.RefreshView();
  return view;
}

void AntiAddictionView::DoDestroy() {
  accounts::SdkEvents::OnShouldCloseAntiAddictionView("");
  Close();
}

// Acknowledging only closes the notice; quitting and changing the account are the player's own answers.
bool AntiAddictionView::OnBack() {
  return ui::BackOnQuestion({{.Shown = ui::IsSwitchedOn(_quitButton.Get())},
                             {.Shown = ui::IsSwitchedOn(_logoutButton.Get())},
                             {.Shown = ui::IsSwitchedOn(_confirmButton.Get()), .OnlyCloses = true}},
                            DoDestroy);
}

void AntiAddictionView::OnCreate() {
  _descText = Under<ui::Label>(Object(), "content/description");
  _quitButton = Wire(kQuitButton, App::Quit);
  _logoutButton = Wire(kLogoutButton, ChangeAccount);
  _confirmButton = Wire(kConfirmButton, DoDestroy);
}

void AntiAddictionView::OnEnable() {
  // OnDisable drops this subscription, so a hidden notice misses language changes; the refresh
  // after it catches up.
  _languageChanges = accounts::Localization::Instance().OnLocalizeEvent.Subscribe([this] { RefreshView(); });
  RefreshView();
}

void AntiAddictionView::RefreshView() {
  for (const auto& [path, term] : kTermsByPath) {
    auto& label = *Under<ui::Label>(Object(), path);
    label.SetText(accounts::Localized(term, ""));
    LogInfo("[MT] AntiAddictionView Set Text Under {}: {}", label.Object().Parent()->Name(), label.Text());
  }
  const auto& config = RealNameConfigManager::Instance();
  // With justNotice false, exit on and logout off, only the quit button shows; with justNotice
  // true, only the confirm button does.
  _quitButton->Object().SetActive(!_justShowNotice && config.IsShowExitGameButtonAntiAddiction());
  _logoutButton->Object().SetActive(!_justShowNotice && config.IsShowLogoutButtonAntiAddiction());
  _confirmButton->Object().SetActive(_justShowNotice);
}

}  // namespace quillmoor::realname
