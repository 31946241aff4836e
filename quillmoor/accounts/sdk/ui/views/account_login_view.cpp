#include "quillmoor/accounts/sdk/ui/views/account_login_view.h"

#include "quillmoor/accounts/sdk/events/event_system.h"
#include "quillmoor/accounts/sdk/ui/phone_code/phone_code_selector.h"
#include "quillmoor/accounts/sdk/ui/views/account_change_password_view.h"
#include "quillmoor/accounts/sdk/ui/views/account_dropdown.h"
#include "quillmoor/accounts/sdk/ui/views/window_rules.h"
#include "quillmoor/accounts/sdk/util/regex_util.h"
#include "quillmoor/accounts/sdk/window_flows/account_sdk_controller.h"
#include "quillmoor/platform/base/log.h"

namespace quillmoor::accounts {
namespace {

using kit::UniversalSdkType;

constexpr std::string_view kRegisterButton = "SundryContent/GotoPhoneRegisteViewBtn";
constexpr std::string_view kChangePasswordButton = "SundryContent/GotoChangePasswordViewBtn";

bool Accepts(UniversalSdkType type) {
  return AccountStateManager::Instance().AcceptLoginType(type);
}

}  // namespace

void AccountLoginView::InitView() {
  _content = &At("AccountLoginContent");
  _phone = AddWay("SelectPhone", "AccountContent", UniversalSdkType::Phone);
  _email = AddWay("SelectEmail", "EmailContent", UniversalSdkType::Email);
  _phoneCodeSelector = &AddPhoneCodeSelector("AccountLoginContent/AccountContent");
  WireDropdowns();

  SceneObject& password = ui::Child(*_content, "PasswordContent");
  _passwordInputField = &ui::Find<ui::InputField>(password, "PasswordInputField");
  _eye.Wire(ui::Find<ui::Button>(password, "PasswordSeeBtn"), ui::Find<ui::Button>(password, "PasswordNotSeeBtn"),
            {_passwordInputField});
  _privacy.Wire(*this, *_content, *_content);

  At("Title/ExitBtn").SetActive(AccountStateManager::Instance().State().View.Closable);
  WhenClicked("Title/ExitBtn", [] { EventSystem::Broadcast(NewUIEvents::CloseLoginView); });
  LeaveOnBack();
  WhenClicked("AccountLoginContent/LoginBtn", [this] { ClickLoginBtn(); });
  WhenClicked(kRegisterButton, [this] { ClickGotoRegisterViewBtn(); });
  WhenClicked(kChangePasswordButton, [this] { ClickGotoChangePasswordViewBtn(); });
  LocalizeLabels();

  At("AccountLoginContent/LoginWayContent").SetActive(forms::AcceptsPhoneAndEmail());
  if (!forms::AcceptsPhoneAndEmail()) Compact();
  LoginForm::InitView();
}

AccountLoginView::Way AccountLoginView::AddWay(std::string_view tabName, std::string_view paneName,
                                               UniversalSdkType type) {
  SceneObject& pane = ui::Child(*_content, paneName);
  const Way way{.Tab = &ui::Find<ui::Button>(ui::Child(*_content, "LoginWayContent"), tabName),
                .Pane = &pane,
                .Input = &ui::Find<ui::InputField>(pane, "AccountInputField"),
                .Dropdown = &ui::Child(pane, "AccountDropdown").GetOrAddComponent<AccountDropdown>()};
  way.Dropdown->TargetInputField = way.Input;
  Keep(way.Tab->OnClick.Subscribe([this, type] { SelectTab(type); }));
  return way;
}

void AccountLoginView::WireDropdowns() {
  _phone.Dropdown->OnSelectOption = _phone.Dropdown->OnValueChange = [this](const std::string& account) {
    forms::ShowPhoneNumber(account, *_phone.Input, *_phoneCodeSelector);
  };
  _phone.Dropdown->FilterRules = [](const std::string& account) {
    return RegexUtil::IsNationalPhoneNumber(account) || RegexUtil::IsValidNationalPhoneNumber(account);
  };
  _email.Dropdown->OnSelectOption = _email.Dropdown->OnValueChange = [this](const std::string& account) {
    if (RegexUtil::IsEmail(account)) _email.Input->SetText(account);
  };
  _email.Dropdown->FilterRules = RegexUtil::IsEmail;
}

void AccountLoginView::LocalizeLabels() const {
  Localize({
      {"AccountLoginContent/LoginWayContent/SelectPhone/Text", "cloudsave/cell_number"},
      {"AccountLoginContent/LoginWayContent/SelectEmail/Text", "cloudsave/email"},
      {"Title/Text", "cloudsave/account_login"},
      {"AccountLoginContent/AccountContent/AccountInputField/Placeholder", "cloudsave/cell_number"},
      {"AccountLoginContent/EmailContent/AccountInputField/Placeholder", "cloudsave/email"},
      {"AccountLoginContent/PasswordContent/PasswordInputField/Placeholder", "cloudsave/enter_password"},
      {"AccountLoginContent/LoginBtn/Text", "cloudsave/login"},
      {"SundryContent/GotoPhoneRegisteViewBtn/Text", "cloudsave/registe"},
      {"SundryContent/GotoChangePasswordViewBtn/Text", "cloudsave/forget_password"},
  });
}

// Closes the gap that the tabs leave.
void AccountLoginView::Compact() {
  auto& content = ui::RectOf(*_content);
  content.SizeDelta = {600, 324};
  content.AnchoredPosition.x = 0;
  for (const auto* pane : {"AccountContent", "EmailContent", "PasswordContent"}) {
    ui::RectOf(ui::Child(*_content, pane)).AnchoredPosition.x += 16;
  }
  ui::RectOf(ui::Child(*_content, "LoginBtn")).AnchoredPosition.x += 20;
}

void AccountLoginView::ShowView(const ViewArguments& objects) {
  LoginForm::ShowView(objects);
  const bool byPhone = Accepts(UniversalSdkType::Phone);
  const bool byEmail = Accepts(UniversalSdkType::Email);
  _phone.Tab->Object().SetActive(byPhone);
  _email.Tab->Object().SetActive(byEmail);
  if (byPhone || byEmail) SelectTab(byPhone ? UniversalSdkType::Phone : UniversalSdkType::Email);
  if (byPhone) _phoneCodeSelector->SetTipsLanguage(forms::GameLanguage());

  const bool canReset = forms::IsAlwaysEditable(&kit::Profiles::Password);
  At(kChangePasswordButton).SetActive(canReset);
  LogInfo("set GotoChangePasswordViewBtn status: {}", canReset ? "True" : "False");
  if (forms::OnlyAChannelCanLogIn()) LoginForm::HideView();

  for (const Way& way : {_phone, _email}) {
    way.Dropdown->RefreshOptions();
    if (way.Input->Text().empty()) way.Dropdown->InvokeFirstValue();
  }
  _privacy.Reset();
  forms::ResumeRememberedLogin();
}

void AccountLoginView::HideView(const ViewArguments& objects) {
  LoginForm::HideView(objects);
  Clear({_passwordInputField});
  _eye.Mask();
  _phoneCodeSelector->CloseSecondLevelView();
}

void AccountLoginView::SetAccount(const std::string& account) {
  if (RegexUtil::IsNationalPhoneNumber(account)) _phone.Input->SetText(account);
  if (RegexUtil::IsEmail(account)) _email.Input->SetText(account);
}

void AccountLoginView::AddUsedAccounts(const std::string& account) {
  _phone.Dropdown->AddAccounts(account);
}

void AccountLoginView::SelectTab(UniversalSdkType type) {
  _isPhoneSelect = type == UniversalSdkType::Phone;
  for (const Way* way : {&_phone, &_email}) {
    const bool selected = (way == &_phone) == _isPhoneSelect;
    ui::Child(way->Tab->Object(), "SelectImage").SetActive(selected);
    ui::Child(way->Tab->Object(), "UnSelectImage").SetActive(!selected);
    way->Tab->SetInteractable(!selected);
    way->Pane->SetActive(selected);
  }
  AccountDropdown& dropdown = *(_isPhoneSelect ? _phone : _email).Dropdown;
  dropdown.Object().SetActive(true);
  dropdown.RefreshOptions();
  Clear({_passwordInputField});
  At(kRegisterButton).SetActive(AccountStateManager::Instance().AcceptRegisterType(type));
}

void AccountLoginView::ClickLoginBtn() {
  if (!_privacy.Check()) return;
  const std::string phone = forms::WithCallingCode(*_phoneCodeSelector, forms::TrimField(*_phone.Input));
  const std::string email = forms::TrimField(*_email.Input);
  const std::string password = forms::TrimField(*_passwordInputField);
  Follow(AccountSdkController::EmailOrPhoneLogin(_isPhoneSelect ? phone : email, password), "Login result is {0}",
         [this] { HideView(); });
}

void AccountLoginView::ClickGotoRegisterViewBtn() {
  if (!forms::PassRegistrationGate()) return;
  HideView();
  EventSystem::Broadcast(_isPhoneSelect ? NewUIEvents::OpenPhoneRegisteView : NewUIEvents::OpenEmailRegisteView);
}

// The selected tab is always one that the distro accepts, if it accepts any.
void AccountLoginView::ClickGotoChangePasswordViewBtn() {
  using Options = AccountChangePasswordOptions;
  const Options options = _isPhoneSelect ? Options{_phone.Input->Text(), UniversalSdkType::Phone,
                                                   _phoneCodeSelector->GetSelectedPhoneCode()}
                                         : Options{_email.Input->Text(), UniversalSdkType::Email, {}};
  if (!Accepts(options.AccountType)) return;
  HideView();
  EventSystem::Broadcast(NewUIEvents::OpenChangeAccountPasswordView, options);
}

}  // namespace quillmoor::accounts
