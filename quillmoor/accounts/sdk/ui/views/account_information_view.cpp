#include "quillmoor/accounts/sdk/ui/views/account_information_view.h"

#include "quillmoor/accounts/sdk/events/event_system.h"
#include "quillmoor/accounts/sdk/hooks/cloud_save_ui_util.h"
#include "quillmoor/accounts/sdk/localization/localization.h"
#include "quillmoor/accounts/sdk/localization/phrases.h"
#include "quillmoor/accounts/sdk/ui/views/account_change_password_view.h"
#include "quillmoor/accounts/sdk/ui/views/common_phone_verify_view.h"
#include "quillmoor/accounts/sdk/ui/views/window_rules.h"
#include "quillmoor/accounts/sdk/ui/widgets/small_components.h"
#include "quillmoor/kit/agents/agent_hub.h"
#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/engine/frames.h"

namespace quillmoor::accounts {
namespace {

using kit::Profiles;
using kit::UniversalSdkType;

struct AccountRow {
  std::string_view FieldPath;
  std::string_view PlaceholderTerm;
  Phrase Explanation;
};

constexpr AccountRow kEmail{"EmailContent/EmailInputField",
                            "cloudsave/email",
                            {"cloudsave/to_verify_your_account_cloudsave", "用于登录霁岚游戏账号以及接收验证邮件"}};
constexpr AccountRow kPhone{"PhoneNumberContent/PhoneNumberInputField",
                            "cloudsave/cell_number",
                            {"cloudsave/to_verify_your_cell_number_cloudsave", "用于登录霁岚游戏账号以及接收验证码"}};
constexpr AccountRow kAccountId{"ChannelName_ChannelUidContent/ChannelName_ChannelUidInputField",
                                "cloudsave/channel_name_channel_uid",
                                {"cloudsave/channelname_channeluid_explain", "霁岚统一账号的唯一标识"}};
constexpr AccountRow kDeviceId{"DeviceIdContent/DeviceIdInputField",
                               "cloudsave/deviceid",
                               {"cloudsave/to_identify_your_device", "用于标识你的设备码"}};
constexpr AccountRow kSaveId{"LocalCloudSaveTagContent/LocalCloudSaveTagInputField",
                             "cloudsave/save_id",
                             {"cloudsave/to_identify_your_copy_of_localsave", "用于标识你的本地存档"}};
constexpr AccountRow kChannelId{"ChannelUIDContent/ChannelUIDContentInputField",
                                {},
                                {"cloudsave/thirdparty_channel_uid", "用于标识你在渠道的身份"}};
constexpr AccountRow kPlayerId{
    "PlayerIdContent/PlayerIdInputField", {}, {"cloudsave/player_id", "用于标识你在当前游戏内的身份"}};
constexpr AccountRow kRows[] = {kEmail, kPhone, kAccountId, kDeviceId, kSaveId, kChannelId, kPlayerId};

constexpr Phrase kChangeGuide{"cloudsave/phone_change_account",
                              "手机号更换后，需要用新的手机号登录账号，您现在的手机号是：<color=#ffc952>{0}</color>"};
constexpr float kGapAboveButtons = 5;

// With the value, and the answer to fill in.
AppStatic<Event<const std::string&, std::string&>> formatters;

void AddExplain(SceneObject& rows, const AccountRow& row) {
  SceneObject& button = ui::Child(ui::Child(rows, row.FieldPath), "InfoBtn");
  auto& label = ui::Find<ui::Label>(rows, "ExplainContent/Explain");
  button.GetOrAddComponent<LongTouch>().onLongTouch = [&button, &label, phrase = row.Explanation](bool held) {
    ui::Child(button, "Image/Image").SetActive(!held);
    label.SetText(Localized(phrase));
    label.Object().SetActive(held);
  };
}

ui::InputField& ShowRow(SceneObject& rows, const AccountRow& row, std::string value) {
  auto& field = ui::Find<ui::InputField>(rows, row.FieldPath);
  field.SetText(std::move(value));
  field.Object().Parent()->SetActive(true);
  return field;
}

std::string IdText(std::int64_t id) {
  return id > 0 ? std::to_string(id) : "";
}

const kit::BaseAccountAgent* ChannelAgent() {
  return kit::AgentHub::Instance().GetAccountAgent(AccountStateManager::Instance().State().Session.LoginBy);
}

bool IsGuest() {
  return AccountStateManager::Instance().State().Session.LoginBy == UniversalSdkType::Guest;
}

// Absent when no channel knows the player.
std::optional<std::string> ChannelIdentity(const std::optional<NativeUserInfo>& native) {
  if (!native || IsAbsentOrEmpty(native->Id)) {
    const std::string id = kit::AgentHub::Instance().userInfo.GetThirdPartyUserId();
    return id.empty() ? std::nullopt : std::optional(id);
  }
  if (!dynamic_cast<const kit::ZuvezUveAccountAgent*>(ChannelAgent())) return native->Id;
  LogInfo("NativeUserInfo.Name：{}", native->Name.value_or(""));
  return native->Name.value_or("");
}

// Whether the player may change the address or the number. Absent where no rule speaks, and the template decides.
std::optional<bool> MayEdit(UniversalSdkType type, std::optional<kit::ProfileField> Profiles::* entry) {
  const AccountStateManager& accounts = AccountStateManager::Instance();
  if (IsGuest()) return false;
  if (ChannelAgent()) return forms::Profile(entry).ChannelAllowed;
  if (!accounts.AcceptRegisterType(UniversalSdkType::Phone) && !accounts.AcceptRegisterType(UniversalSdkType::Email)) {
    return std::nullopt;
  }
  return accounts.AcceptRegisterType(type) && forms::IsAlwaysEditable(entry);
}

bool MayBind(UniversalSdkType type, bool isBound, std::optional<kit::ProfileField> Profiles::* entry) {
  return AccountStateManager::Instance().AcceptLoginType(type) && !isBound && forms::IsAlwaysEditable(entry) &&
         SdkEvents::GetLegencyAvailable();
}

bool MayLogOut() {
  const kit::ProfileField rule = forms::Profile(&Profiles::LogOut);
  return ChannelAgent() ? rule.ChannelAllowed : rule.Editable != kit::EditableKind::Never;
}

UiCallback PasswordReset(const std::optional<std::string>& account, UniversalSdkType type) {
  return [options = AccountChangePasswordOptions{account.value_or(""), type, {}}] {
    EventSystem::Broadcast(NewUIEvents::OpenChangeAccountPasswordView, options);
  };
}

}  // namespace

// Games have always been told DeviceId, whichever row is meant.
Subscription AccountInformationView::FixDataString(Formatter formatter) {
  return formatters->Subscribe([formatter = std::move(formatter)](const std::string& value, std::string& answer) {
    answer = formatter(DataType::DeviceId, value);
  });
}

void AccountInformationView::FixData(ui::InputField& field, const std::string& value) {
  if (formatters->Empty()) return;
  std::string answer;
  formatters->Raise(value, answer);
  field.TextLabel->Style.RichText = true;
  if (!answer.empty()) field.SetText(std::move(answer));
}

void AccountInformationView::InitView() {
  _textContent = &At("EmailLoginRegisteContent");
  _btnContent = &At("BtnContent");
  ui::Child(*_textContent, "ExplainContent/Explain").SetActive(false);
  for (const AccountRow& row : kRows) {
    AddExplain(*_textContent, row);
    auto& placeholder = ui::Find<ui::Label>(ui::Child(*_textContent, row.FieldPath), "Placeholder");
    if (!row.PlaceholderTerm.empty()) CloudSaveUiUtil::AddLocalize(placeholder, std::string(row.PlaceholderTerm));
  }

  WhenClicked("EmailLoginRegisteContent/ExplainContent/Title/ExitBtn", [this] { HideView(); });
  WhenClicked("BtnContent/ChangeEmailBtn", HideThen([] { EventSystem::Broadcast(NewUIEvents::OpenChangeEmailView); }));
  WhenClicked("BtnContent/ChangePasswordBtn", [this] { ClickChangePasswordBtn(); });
  WhenClicked("BtnContent/ChangePhoneBtn", [this] { ClickChangePhoneBtn(); });
  WhenClicked("BtnContent/BindPhoneBtn", [this] { ClickBindPhoneBtn(); });
  WhenClicked("BtnContent/BindAppleBtn", HideThen(SdkEvents::ClickBindApple));
  WhenClicked("BtnContent/BindGoogleBtn", HideThen(SdkEvents::ClickBindGoogle));
  WhenClicked("BtnContent/LogOutBtn", [this] { ClickLogOutBtn(); });
  Localize({
      {"EmailLoginRegisteContent/ExplainContent/Title/Text", "cloudsave/account_info"},
      {"BtnContent/ChangeEmailBtn/Text", "cloudsave/change_email"},
      {"BtnContent/ChangePasswordBtn/Text", "cloudsave/reset_password"},
      {"BtnContent/ChangePhoneBtn/Text", "cloudsave/change_phone_number"},
      {"BtnContent/BindPhoneBtn/Text", "cloudsave/bind_phone"},
      {"BtnContent/BindAppleBtn/Text", "ui/bind_apple"},
      {"BtnContent/BindGoogleBtn/Text", "ui/bind_google_play"},
      {"BtnContent/LogOutBtn/Text", "cloudsave/logout"},
  });
  FormView::InitView();
}

void AccountInformationView::ShowView(const ViewArguments& objects) {
  EnsureInitView();
  ShowRows();
  const bool loggedIn = AccountStateManager::Instance().HasLoggedIn();
  if (loggedIn) ShowButtons();
  _btnContent->SetActive(loggedIn);
  const bool wasShown = Object().ActiveSelf();
  FormView::ShowView(objects);
  if (!wasShown) AdjustBtnContentPosition().Forget();
}

void AccountInformationView::ShowRows() const {
  SceneObject& rows = *_textContent;
  for (const AccountRow& row : kRows) ui::Child(rows, row.FieldPath).Parent()->SetActive(false);
  const SdkState& state = AccountStateManager::Instance().State();
  const User& user = state.User;
  if (const auto saveId = SdkEvents::GetLocalDataId(); !IsAbsentOrEmpty(saveId)) ShowRow(rows, kSaveId, *saveId);
  if (!IsAbsentOrEmpty(user.Email)) FixData(ShowRow(rows, kEmail, *user.Email), *user.Email);
  if (!IsAbsentOrEmpty(user.Phone)) {
    FixData(ShowRow(rows, kPhone, *user.Phone), *user.Phone);
    At("BtnContent/BindPhoneBtn").SetActive(false);
  }
  if (user.Id != 0) FixData(ShowRow(rows, kAccountId, IdText(user.Id)), user.AccountName.value_or(""));
  if (user.PlayerId != 0) FixData(ShowRow(rows, kPlayerId, IdText(user.PlayerId)), std::to_string(user.PlayerId));
  if (const auto identity = ChannelIdentity(user.NativeUserInfo)) ShowRow(rows, kChannelId, *identity);
  const std::string deviceId = SdkEvents::GetLocalDeviceId().value_or(state.UniqueId);
  FixData(ShowRow(rows, kDeviceId, deviceId), deviceId);
}

void AccountInformationView::ShowButtons() const {
  const auto show = [this](std::string_view name, bool shown) { ui::Child(*_btnContent, name).SetActive(shown); };
  const User& user = AccountStateManager::Instance().State().User;
  if (const auto allowed = MayEdit(UniversalSdkType::Email, &Profiles::Email)) {
    show("ChangeEmailBtn", *allowed && !user.IsEmailValidated);
  }
  if (const auto allowed = MayEdit(UniversalSdkType::Phone, &Profiles::Phone)) {
    show("BindPhoneBtn", *allowed && IsAbsentOrEmpty(user.Phone));
    show("ChangePhoneBtn", *allowed && !IsAbsentOrEmpty(user.Phone));
  }
  const bool hasGoogle = user.GooglePlay && !IsAbsentOrEmpty(user.GooglePlay->OpenId);
  const bool hasApple = user.Apple && !IsAbsentOrEmpty(user.Apple->Sub);
  show("BindGoogleBtn", MayBind(UniversalSdkType::Google, hasGoogle, &Profiles::Google));
  show("BindAppleBtn", MayBind(UniversalSdkType::Apple, hasApple, &Profiles::Apple));
  show("LogOutBtn", MayLogOut());
}

// The rows' height is known only after the frame's layout, and until then the page is kept out of sight.
Task<> AccountInformationView::AdjustBtnContentPosition() {
  Transform().LocalScale = {0, 0, 0};
  co_await EndOfFrame(this);
  const auto& rows = ui::RectOf(*_textContent);
  auto& buttons = ui::RectOf(*_btnContent);
  buttons.SetLocalPosition(
      {buttons.LocalPosition().x, rows.LocalPosition().y - rows.SizeDelta.y / 2 - kGapAboveButtons, 0});
  Transform().LocalScale = {1, 1, 1};
}

void AccountInformationView::SetHideBindPhoneCallback(const UiCallback& action) {
  if (action) _commonPhoneVerifyView->AfterHideView.Add(action);
}

void AccountInformationView::ClickBindPhoneBtn() {
  HideView();
  CommonPhoneVerifyView& form = _commonPhoneVerifyView->SetBindTitle();
  if (!IsGuest()) form.SetBindGuide(AccountStateManager::Instance().State().User.Email.value_or(""));
  form.PasswordInputField->Object().SetActive(true);
  form.Open(AccountSdkController::EmailAccountBindPhone, "BindPhone result {0}");
}

void AccountInformationView::ClickChangePhoneBtn() {
  HideView();
  CommonPhoneVerifyView& form = *_commonPhoneVerifyView;
  form.SetTitleGa(form.ChangePhoneImageGa);
  form.SetTitleText(Localized("cloudsave/change_phone_number", "修改手机号"));
  form.SetGuideText(
      Substitute(Localized(kChangeGuide), AccountStateManager::Instance().State().User.Phone.value_or("")));
  form.PasswordInputField->Object().SetActive(true);
  form.Open(AccountSdkController::PhoneChangeAccount, "change phone result {0}");
}

void AccountInformationView::ClickChangePasswordBtn() {
  const User& user = AccountStateManager::Instance().State().User;
  CommonUiUtil::ShowDialogWindow(
      AccountSdkController::ShowLoadingTransformParent(), Localized("forget_password", "忘记密码"),
      Localized("cloudsave/reset_password_after_verify", "通过账号邮箱、手机号可以重置新密码"),
      DialogButton{Localized("cloudsave/cell_number", "手机号"),
                   HideThen(PasswordReset(user.Phone, UniversalSdkType::Phone))},
      DialogButton{Localized("cloudsave/email", "邮箱"), HideThen(PasswordReset(user.Email, UniversalSdkType::Email))});
}

void AccountInformationView::ClickLogOutBtn() {
  LogInfo("ClickLogOutBtn");
  CommonUiUtil::ShowDialogWindow(AccountSdkController::ShowLoadingTransformParent(), Localized(phrases::kWarning),
                                 Localized(phrases::kConfirmLogout),
                                 DialogButton{Localized(phrases::kConfirm), HideThen(AccountSdkController::LogoutAll)},
                                 DialogButton{Localized(phrases::kCancel), nullptr});
}

// A dialog that holds the result may outlive the page.
UiCallback AccountInformationView::HideThen(UiCallback action) {
  return [self = Weak(this), action = std::move(action)] {
    if (self) self->HideView();
    action();
  };
}

}  // namespace quillmoor::accounts
