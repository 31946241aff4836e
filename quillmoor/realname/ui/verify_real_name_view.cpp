/*
 * Opens the mainland form and turns its clicks into a stream of answers. Confirm clicks pass a
 * throttle and become submissions; the quit and change-account buttons raise the view's own
 * events, which become errors and end the submissions. Those events must be raised before the
 * window is closed or the app asked to quit, so that the subscriber hears the answer first.
 */
#include "quillmoor/realname/ui/verify_real_name_view.h"

#include "quillmoor/accounts/sdk/events/sdk_events.h"
#include "quillmoor/accounts/sdk/window_flows/account_sdk_controller.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/engine/app.h"
#include "quillmoor/realname/common/real_name_config_manager.h"

namespace quillmoor::realname {
namespace {

constexpr char kFormKind[] = "0";
constexpr Duration kConfirmPause = std::chrono::seconds(1);

constexpr KnownError kUserChangedAccount{
    status::kChangedAccount, "use chanege account", {"realname/change_account", "用户切换账号"}};

// Each click that passes drops those of the pause after it.
Stream<Unit> Throttled(const Stream<Unit>& clicks, Duration pause) {
  // Deferring gives each subscriber a pause of its own. With one second, clicks at 0, 999 and 1000
  // ms pass, drop and pass; a dropped click does not lengthen the pause.
  return Stream<Unit>::Defer([clicks, pause] {
    return clicks.Filter([pause, pausedUntil = Duration::min()](Unit) mutable {
      if (Clock::Now() < pausedUntil) return false;
      pausedUntil = Clock::Now() + pause;
      return true;
    });
  });
}

}  // namespace

Stream<FormAnswer> VerifyRealNameView::LaunchSetRealNameViewObservable() {
  auto& view = Show();
  const auto waysOut = view.WaysOut();
  // A way out ends the submissions but not the other way out: quitting and then changing the
  // account yields both errors, each once.
  return Stream<FormAnswer>::Merge({view.Submissions().TakeUntil(waysOut), waysOut});
}

VerifyRealNameView& VerifyRealNameView::Show() {
  accounts::SdkEvents::OnShouldShowRealNameView(kFormKind);
  return Open();
}

void VerifyRealNameView::DoDestroy() {
  accounts::SdkEvents::OnShouldCloseRealNameView(kFormKind);
  Close();
}

void VerifyRealNameView::OnCreate() {
  _nameInput = Under<ui::InputField>(Object(), "content/nameInput");
  _idInput = Under<ui::InputField>(Object(), "content/idInput");
  _confirmButton = &ui::Find<ui::Button>(Object(), "content/buttonGroup/confirmButton");

  auto* logoutButton = Wire("content/buttonGroup/changeAccountButton", [this] { ChangeAccount(); });
  auto* quitButton = Wire("content/buttonGroup/quitButton", [this] { Quit(); });
  const auto& config = RealNameConfigManager::Instance();
  // Read once per window, so a form that is hidden and shown again keeps these buttons as they
  // were.
  logoutButton->Object().SetActive(config.IsShowLogoutButtonVerifyRealName());
  quitButton->Object().SetActive(config.IsShowExitGameButtonVerifyRealName());
}

Stream<FormAnswer> VerifyRealNameView::Submissions() {
  // The fields are read when a click passes, so each answer carries the text of that moment.
  return Throttled(Raises(_confirmButton->OnClick), kConfirmPause).Map([name = _nameInput, id = _idInput](Unit) {
    return FormAnswer::Ok({.Name = name->Text(), .IdCardNumber = id->Text(), .Type = kFormKind});
  });
}

Stream<FormAnswer> VerifyRealNameView::WaysOut() {
  const auto once = [this](Event<>& event, KnownError error) {
    return Raises(event).First().Map([error](Unit) { return FormAnswer::Err(error.Make()); });
  };
  return Stream<FormAnswer>::Merge({once(_onChangeAccount, kUserChangedAccount), once(_onQuit, kUserQuitGame)});
}

void VerifyRealNameView::ChangeAccount() {
  LogInfo("[MT] Click Change Account Button");
  // Raised while the window still lives, because DoDestroy closes it and Raises gives nothing to
  // those who come later.
  _onChangeAccount.Raise();
  DoDestroy();
  accounts::AccountSdkController::LogoutAll();
}

void VerifyRealNameView::Quit() {
  _onQuit.Raise();
  App::Quit();
}

}  // namespace quillmoor::realname
