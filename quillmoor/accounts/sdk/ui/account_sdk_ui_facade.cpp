/*
 * Builds the login window on first demand and then steers which of its views is on screen. The
 * getter returns a root already in the scene, or instantiates a template under a canvas that is
 * kept across scenes. InitView then looks up the children by name, subscribes to the event bus and
 * the hooks, and hides every view. From there on, login and registration calls choose their view
 * by the plane type in the account state, read afresh each time. Callbacks that wait for phone
 * binding or for focus are queued in members and run later.
 */
#include "quillmoor/accounts/sdk/ui/account_sdk_ui_facade.h"

#include <algorithm>

#include "quillmoor/accounts/sdk/events/event_system.h"
#include "quillmoor/accounts/sdk/hooks/cloud_save_ui_util.h"
#include "quillmoor/accounts/sdk/localization/localization.h"
#include "quillmoor/accounts/sdk/ui/views/account_change_password_view.h"
#include "quillmoor/accounts/sdk/ui/views/account_information_view.h"
#include "quillmoor/accounts/sdk/ui/views/account_login_view.h"
#include "quillmoor/accounts/sdk/ui/views/change_email_view.h"
#include "quillmoor/accounts/sdk/ui/views/cloud_save_info_view.h"
#include "quillmoor/accounts/sdk/ui/views/common_phone_verify_view.h"
#include "quillmoor/accounts/sdk/ui/views/email_login_registe_view.h"
#include "quillmoor/accounts/sdk/ui/views/phone_registe_view.h"
#include "quillmoor/accounts/sdk/ui/views/window_rules.h"
#include "quillmoor/accounts/sdk/ui/widgets/ui_util.h"
#include "quillmoor/accounts/sdk/window_flows/account_sdk_controller.h"
#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/text.h"

namespace quillmoor::accounts {
namespace {

// Both the key of the lookup and the name given to a new canvas. Were the two to differ, each call
// would instantiate another canvas.
constexpr char kCanvasName[] = "AccountsCanvas";

// Kept outside the window, because the options are set before one exists. A window reads them
// while it is being made, so one made after the last was destroyed follows them too.
struct WindowOptions {
  ui::WindowTemplate CustomLoginWindowPrefab;
  bool IsAutoShowInfoBtn = true;
};
AppStatic<WindowOptions> nextWindow;

}  // namespace

SceneObject& AccountSdkUIFacade::GetCloudSaveCanvas() {
  if (SceneObject* canvas = Scene::Find(kCanvasName)) return *canvas;
  SceneObject& canvas = UiUtil::Instantiate("AccountSdkPrefabs/AccountsCanvas", nullptr);
  canvas.SetName(kCanvasName);
  canvas.KeepAcrossScenes();
  return canvas;
}

AccountSdkUIFacade& AccountSdkUIFacade::GetAccountSdkUIFacade() {
  // An existing window wins even when another template has been set since.
  if (const auto existing = Scene::FindComponents<AccountSdkUIFacade>(); !existing.empty()) return *existing.front();
  const auto& custom = nextWindow->CustomLoginWindowPrefab;
  SceneObject& window = custom ? UiUtil::Instantiate(custom, &GetCloudSaveCanvas())
                               : UiUtil::Instantiate("AccountSdkPrefabs/LoginWindow", &GetCloudSaveCanvas());
  // Toasts and dialogs that are older than the window must not end up behind it.
  window.SetAsFirstSibling();
  auto& root = window.AddComponent<AccountSdkUIFacade>();
  // This relies on AddComponent having run the set-up before it returns. A window whose set-up did
  // not finish is destroyed at once, so that the search at the top cannot hand out a half-built
  // one on the next call.
  if (root.hasInitView) return root;
  window.DestroyNow();
  throw Error(ErrorKind::InvalidOperation, "The login window could not be set up");
}

void AccountSdkUIFacade::SetCustomLoginWindowPrefab(ui::WindowTemplate prefab) {
  nextWindow->CustomLoginWindowPrefab = std::move(prefab);
}

void AccountSdkUIFacade::SetAutoShowRightBottom(bool /*isAutoShow*/) {
  nextWindow->IsAutoShowInfoBtn = false;
}

void AccountSdkUIFacade::HideCloudSave() {
  // Goes through the getter, so calling this with no window in the scene makes one.
  GetAccountSdkUIFacade().CloseAccountLoginView();
}

template <class View>
void AccountSdkUIFacade::AddView(View*& view, std::string_view name) {
  // A template that already carries the component keeps it, and one that does not gets it here.
  // The typed pointer serves direct calls, while the entry in `_views` serves the sweeps over all
  // views.
  view = &ui::Child(Object(), name).GetOrAddComponent<View>();
  _views.emplace_back(view);
}

void AccountSdkUIFacade::InitView() {
  AddView(_accountLoginView, "AccountLoginView");
  AddView(_phoneRegisteView, "PhoneRegisteView");
  AddView(_emailLoginRegisteView, "EmailLoginRegisteView");
  AddView(_changeEmailView, "ChangeEmailView");
  AddView(_accountInformationView, "AccountInformationView");
  AddView(_accountChangePasswordView, "AccountChangePasswordView");
  AddView(_commonPhoneVerifyView, "CommonPhoneVerifyView");
  AddView(_cloudSaveInfoView, "CloudSaveInfoView");
  // Needs both views, so it has to follow the AddView calls.
  _accountInformationView->SetPhoneVerifyView(*_commonPhoneVerifyView);
  _canvasGroup = &ui::Find<ui::CanvasGroup>(Object(), ".");
  // Done on the instance and not in a template, so the fields of a custom template wrap as well.
  // Fields without a label are passed over.
  for (auto* field : Object().GetComponentsInChildren<ui::InputField>()) {
    if (field->TextLabel) field->TextLabel->Style.Wrap = true;
  }

  CloudSaveInfoBtn = &ui::Find<ui::Button>(Object(), "CloudSaveInfoBtn");
  AccountInformationBtn = &ui::Find<ui::Button>(Object(), "AccountInformationBtn");
  // The handlers capture `this`, here and in the two Listen methods, so the subscriptions must end
  // with the window.
  Keep(CloudSaveInfoBtn->OnClick.Subscribe([this] { ClickInfoBtn(); }));
  Keep(AccountInformationBtn->OnClick.Subscribe([this] { ClickDataBtn(); }));
  CloudSaveInfoBtn->Object().SetActive(forms::ShowsCloudInfoButton());
  AccountInformationBtn->Object().SetActive(nextWindow->IsAutoShowInfoBtn);

  ListenToBus();
  ListenToHooks();
  // A template may come with views switched on; the window has to start with no more than its
  // corner buttons. The entries were added just above, so they need no null check here.
  for (const auto& view : _views) view->HideView();
  BaseUIView::InitView();
}

void AccountSdkUIFacade::ListenToBus() {
  using E = NewUIEvents;
  Keep(EventSystem::Listen(E::OpenPhoneRegisteView, [this] { OpenPhoneRegisteView(); }));
  Keep(EventSystem::Listen(E::OpenChangeAccountPasswordView,
                           [this](const auto& options) { OpenChangePasswordView(options); }));
  // A static method that finds the window through the getter instead of capturing it. It ends in
  // the same CloseAccountLoginView as the CloseLoginView event.
  Keep(EventSystem::Listen(E::CloseCloudSaveView, HideCloudSave));
  Keep(EventSystem::Listen(E::OpenLoginView, [this](const auto& account) { OpenLoginView(account); }));
  Keep(EventSystem::Listen(E::CloseLoginView, [this] { CloseAccountLoginView(); }));
  Keep(EventSystem::Listen(E::OpenChangeEmailView, [this] { OpenChangeEmailView(); }));
  Keep(EventSystem::Listen(E::AddUseAccount, [this](const auto& account) { AddUsedAccount(account); }));
  Keep(EventSystem::Listen(E::OpenEmailRegisteView, [this] { OpenEmailRegisteView(); }));
}

void AccountSdkUIFacade::ListenToHooks() {
  Keep(SdkEvents::LogoutAction().Subscribe([this](bool success) { LogOut(success); }));
  Keep(SdkEvents::LoginResultAction().Subscribe([this](const auto& result) { OnLoginResult(result); }));
  Keep(CommonUiUtil::FocusCheckAction().Subscribe([this](const auto& action) { FoucusAction(action); }));
  Keep(CloudSaveUiUtil::AddAccountViewAction().Subscribe([this](const auto& account) { AddUsedAccount(account); }));
  Keep(CloudSaveUiUtil::OpenBindPhoneViewAction().Subscribe(
      [this](const auto& done) { OpenBindPhoneViewAction(done); }));
  Keep(CloudSaveUiUtil::OpenLoginViewAction().Subscribe([this] { OpenLoginViewAction(); }));
}

void AccountSdkUIFacade::OnDestroy() {
  for (auto* view : Object().GetComponentsInChildren<BaseUIView>()) {
    // The search can return this component too. Calling it again from here would recurse without
    // end, so it gets its base call below instead.
    if (view != this) view->OnDestroy();
  }
  BaseUIView::OnDestroy();
}

void AccountSdkUIFacade::ShowView(const ViewArguments&) {
  Fade(true);
}

void AccountSdkUIFacade::HideView(const ViewArguments&) {
  Fade(false);
}

void AccountSdkUIFacade::Fade(bool visible) {
  _canvasGroup->Alpha = visible ? 1 : 0;
  // Alpha alone would leave an invisible window that still takes clicks.
  _canvasGroup->Interactable = _canvasGroup->BlocksPointer = visible;
  SetActive(visible);
}

void AccountSdkUIFacade::ShowPasswordLoginUI() {
  const AccountStateManager& accounts = AccountStateManager::Instance();
  LogInfo("InitChildView {}", accounts.HasLoggedIn() ? "True" : "False");
  if (forms::OnlyAChannelCanLogIn()) HideRightBottom();
  const bool wanted = !accounts.HasLoggedIn() && !accounts.OnlyLoginByOAuth();
  // Visits both forms, so that the one not chosen is hidden even if the plane type has changed
  // since the last call. When the player is logged in, or only OAuth is offered, both are hidden.
  for (LoginForm* view : std::initializer_list<LoginForm*>{_accountLoginView, _emailLoginRegisteView}) {
    const bool shown = wanted && view == &GetLoginView();
    shown ? view->ShowView() : view->HideView();
  }
  // Independent of the choice above: a banned user gets the message even when no form is shown.
  if (accounts.State().User.Banned) AccountSdkController::ShowMsg(Localized(LegacyErrCode::Account_forbidden), 2);
}

void AccountSdkUIFacade::ShowCommonPhoneVerifyView(UiCallback callback) {
  const SdkState& state = AccountStateManager::Instance().State();
  CommonPhoneVerifyView& form = _commonPhoneVerifyView->SetBindTitle();
  IsAbsentOrEmpty(state.User.Email) ? form.HideGuideText() : form.SetBindGuide(*state.User.Email);
  const bool asksPassword = state.Session.LoginBy == kit::UniversalSdkType::Email;
  // Text typed at an earlier showing must not linger in a field the player can no longer see.
  if (!asksPassword) form.PasswordInputField->SetText({});
  form.PasswordInputField->Object().SetActive(asksPassword);

  // Callbacks add up while the form is open: two calls before it closes leave two waiters, and one
  // closing answers both.
  if (callback) _phoneWaiters.push_back(std::move(callback));
  form.SetDirectClose([this] { EndPhoneVerification(); });
  form.MaskGo->SetActive(true);
  AccountInformationBtn->SetInteractable(false);
  form.Open(AccountSdkController::AccountBindPhone, "BindPhone result {0}");
}

void AccountSdkUIFacade::EndPhoneVerification() {
  AccountInformationBtn->SetInteractable(true);
  _commonPhoneVerifyView->MaskGo->SetActive(false);
  // The list is emptied before the first waiter runs, so a waiter that asks again joins a new list
  // and not the one being walked. The button and the mask are reset beforehand for the same
  // reason: doing it afterwards would undo what the new request has set.
  for (const auto& waiter : std::exchange(_phoneWaiters, {})) LogFailureOf(waiter);
}

void AccountSdkUIFacade::ClickInfoBtn() {
  _accountInformationView->HideView();
  _cloudSaveInfoView->ShowView();
}

void AccountSdkUIFacade::ClickDataBtn() {
  _cloudSaveInfoView->HideView();
  _accountInformationView->ShowView();
}

void AccountSdkUIFacade::HideRightBottom() {
  CloudSaveInfoBtn->Object().SetActive(false);
  AccountInformationBtn->Object().SetActive(false);
}

void AccountSdkUIFacade::ShowRightBottom() {
  CloudSaveInfoBtn->Object().SetActive(forms::ShowsCloudInfoButton());
  // Comes on even after SetAutoShowRightBottom, which counts only while a window is being made.
  AccountInformationBtn->Object().SetActive(true);
}

bool AccountSdkUIFacade::GetAccountisActiveAndEnabled(bool isIgnorerightbottombtn) const {
  // The views are held weakly, so one that has been destroyed is skipped.
  if (std::ranges::any_of(_views, [](const auto& view) { return view && view->IsRunning(); })) return true;
  return !isIgnorerightbottombtn &&
         (CloudSaveInfoBtn->Object().ActiveSelf() || AccountInformationBtn->Object().ActiveSelf());
}

// The state is read at each call, so the plane type has to stay the same between opening a form
// and closing it through CloseAccountLoginView.
LoginForm& AccountSdkUIFacade::GetLoginView() const {
  if (AccountStateManager::Instance().State().View.LoginPlaneType == LoginPlaneType::PhoneOrEmail)
    return *_accountLoginView;
  return *_emailLoginRegisteView;
}

BaseUIView& AccountSdkUIFacade::GetRegisteView() const {
  if (AccountStateManager::Instance().State().View.RegisterPlaneType == RegisterPlaneType::Phone)
    return *_phoneRegisteView;
  return *_emailLoginRegisteView;
}

void AccountSdkUIFacade::OpenEmailRegisteView() {
  _emailLoginRegisteView->ShowView();
  // This view serves both login and registration, so showing it is not enough to land on the
  // registration side.
  _emailLoginRegisteView->ClickRegisteViewBtn1();
}

void AccountSdkUIFacade::OpenPhoneRegisteView() {
  _phoneRegisteView->ShowView();
}

void AccountSdkUIFacade::OpenChangePasswordView(const AccountChangePasswordOptions& options) {
  _accountChangePasswordView->ShowView({options});
}

void AccountSdkUIFacade::OpenChangeEmailView() {
  _changeEmailView->ShowView();
}

void AccountSdkUIFacade::OpenLoginView(const std::string& account) {
  GetLoginView().ShowView();
  // Set after showing, so that the given account has the last word over whatever the view fills
  // in. An empty one leaves the form as it is.
  if (!account.empty()) SetAccount(account);
}

void AccountSdkUIFacade::CloseAccountLoginView() {
  GetLoginView().HideView();
}

void AccountSdkUIFacade::SetAccount(const std::string& account) {
  GetLoginView().SetAccount(account);
}

void AccountSdkUIFacade::AddUsedAccount(const std::string& account) {
  GetLoginView().AddUsedAccounts(account);
}

void AccountSdkUIFacade::LogOut(bool logoutSuccess) {
  if (!logoutSuccess) return;
  _phoneRegisteView->HideView();
  if (AccountStateManager::Instance().OnlyLoginByOAuth()) HideView();
}

void AccountSdkUIFacade::OpenBindPhoneViewAction(const UiCallback& action) {
  _accountInformationView->ClickBindPhoneBtn();
  _accountInformationView->SetHideBindPhoneCallback(action);
}

void AccountSdkUIFacade::OnLoginResult(const AccountGenericResult& eventResult) {
  LogInfo("OnLoginResult {}", eventResult.IsOk() ? "True" : "False");
}

void AccountSdkUIFacade::FoucusAction(const UiCallback& action) {
  // Empty callbacks are dropped here, which lets OnFocus call each entry unchecked.
  if (action) _focusActionList.push_back(action);
}

// When an action throws, all stay for the next time, as does one that another has just queued.
void AccountSdkUIFacade::OnFocus(bool hasFocus) {
  if (!hasFocus) return;
  // A copy, because an action may queue another through FoucusAction and so reallocate the list
  // during the loop.
  const auto due = _focusActionList;
  for (const auto& action : due) action();
  // Removes only what has run. With two due and a third queued meanwhile, the first two go and the
  // third stays. An exception in the loop skips this line.
  _focusActionList.erase(_focusActionList.begin(), _focusActionList.begin() + std::ssize(due));
}

}  // namespace quillmoor::accounts
