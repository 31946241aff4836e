#include "quillmoor/accounts/sdk/window_flows/password_auth_service.h"

#include <span>

#include "quillmoor/accounts/sdk/hooks/cloud_save_ui_util.h"
#include "quillmoor/accounts/sdk/localization/phrases.h"
#include "quillmoor/accounts/sdk/state/account_state_manager.h"
#include "quillmoor/accounts/sdk/state/cache.h"
#include "quillmoor/accounts/sdk/user_auth/user_auth_extensions.h"
#include "quillmoor/accounts/sdk/util/email_util.h"
#include "quillmoor/accounts/sdk/util/frequent_check_util.h"
#include "quillmoor/accounts/sdk/window_flows/account_sdk_controller.h"
#include "quillmoor/accounts/sdk/window_flows/login_notification.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/services/facades/sdk_cache.h"

namespace quillmoor::accounts {
namespace {

using kit::UniversalSdkType;
using services::ApiException;

// What the player reads when the service refuses an operation with this code.
struct Refusal {
  // Whether the text follows the operation's own failure text.
  enum Form { Bare, Prefixed };

  template <class Kind>
  constexpr Refusal(Kind kind, Phrase text, Form form = Bare) : Code(static_cast<int>(kind)), Text(text), Shown(form) {}

  int Code;
  Phrase Text;
  Form Shown;
};

constexpr Phrase kRegisterFailed{"cloudsave/reg_fail", "注册失败"};
constexpr Phrase kResetFailed{"cloudsave/change_password_fail", "重置密码失败"};
constexpr Phrase kChangeFailed{"cloudsave/change_account_fail", "修改账户失败"};
constexpr Phrase kBindFailed{"cloudsave/bind_phone_fail", "绑定手机号失败"};
constexpr Phrase kPhoneTaken{"cloudsave/phone_already_in_use", "该手机号被占用，请更换手机号"};

constexpr Refusal kAlreadyRegistered{RegisterErrorCode::UserAlreadyExists,
                                     {"cloudsave/email_registed", "该账号已经被注册了"}};
constexpr Refusal kServerError{RegisterErrorCode::UnExpectError,
                               {"cloudsave/server_error", "无法连接到服务器，请稍后重试"}};
constexpr Refusal kEmailRegisterRefusals[] = {kAlreadyRegistered, kServerError};
constexpr Refusal kPhoneRegisterRefusals[] = {
    kAlreadyRegistered,
    kServerError,
    {RegisterErrorCode::InvalidArgument, {phrases::kWrongCode.Key, ""}},
};

using Reset = ResetPasswordErrCode;
constexpr Refusal kNothingToReset{Reset::UserNotExists,
                                  {"cloudsave/account_not_registe_try_after_registe", "该账号未注册，请注册后重试"}};
constexpr Refusal kEmailResetRefusals[] = {
    kNothingToReset,
    {Reset::InvalidArgument,
     {"cloudsave/email_sent_fail_unreachable", "重置密码失败：系统邮件无法送达到该邮箱，请联系客服人员"}},
};
constexpr Refusal kPhoneResetRefusals[] = {
    kNothingToReset,
    {Reset::InvalidArgument, {"cloudsave/phone_account_change_password_fail", "手机重置密码失败"}},
    {Reset::Unauthenticated, {"cloudsave/change_password_fail_smsCode_invalid", "重置密码失败：验证码错误"}},
};

using Update = UpdatePasswordAuthInfoErrorKind;
constexpr Refusal kBindRefusals[] = {
    {Update::MissingVerificationCode, {"cloudsave/sms_code_required", "缺少验证码"}, Refusal::Prefixed},
    {Update::MissingPassword, {"cloudsave/password_required", "缺少密码"}, Refusal::Prefixed},
    {Update::InvalidAccountType, {"cloudsave/invalid_account_type", "无效的账号类型"}, Refusal::Prefixed},
    {Update::VerificationCodeNotValid, phrases::kWrongCode},
    {Update::ValidateFailedPasswordNotCorrect, phrases::kWrongPassword, Refusal::Prefixed},
    {Update::ValidateFailedEmailAlreadyValidated,
     {"cloudsave/email_already_in_use", "该邮箱账户已被绑定"},
     Refusal::Prefixed},
    {Update::ValidateFailedAlreadySet, {kPhoneTaken.Key, "该手机号被占用,请更换手机号"}, Refusal::Prefixed},
    {Update::ValidateFailedAccountAlreadyTaken, kPhoneTaken},
};

// A failure that no refusal describes reads as the operation's failure text and "unknown error".
FlowResult Failed(const std::exception_ptr& error, const Phrase& failureText, std::span<const Refusal> refusals) {
  const auto prefix = Localized(failureText) + ":";
  if (const auto* refused = ErrorAs<ApiException>(error)) {
    const auto refusal = std::ranges::find(refusals, refused->Result().Error, &Refusal::Code);
    if (refusal != refusals.end()) {
      return {false, (refusal->Shown == Refusal::Prefixed ? prefix : "") + Localized(refusal->Text)};
    }
  }
  return {false, prefix + Localized(LegacyErrCode::Unknow_error)};
}

// A success that the player has to acknowledge.
FlowResult Announce(const UiParent& parent, std::string content, const UiCallback& onConfirm = {}) {
  CommonUiUtil::ShowDialogWindow(parent, Localized("cloudsave/msg", "通知"), content, onConfirm, nullptr,
                                 DialogOption::OnlyAgreeBtn);
  return {true, std::move(content)};
}

UiCallback OpenMailbox(std::string email) {
  return [email = std::move(email)] { CommonUiUtil::OpenUlr(EmailUtil::GetEmailMainUrl(email)); };
}

bool LacksRequiredPhone() {
  const auto& profiles = AccountStateManager::Instance().Config->Distro.Profiles;
  const auto& state = AccountStateManager::Instance().State();
  return state.Session.LoginBy == UniversalSdkType::Email && profiles && profiles->Phone && profiles->Phone->Required &&
         IsAbsentOrEmpty(state.User.Phone);
}

void ReportLogin(UniversalSdkType accountType) {
  const UiCallback report = [accountType] { SdkEvents::OnLoginResultAction(AccountGenericResult::Ok({accountType})); };
  if (!LacksRequiredPhone()) return report();
  CommonUiUtil::ShowDialogWindow(
      PasswordAuthService::Instance().ShowLoadingTransformParent, Localized(phrases::kWarning),
      Localized("cloudsave/guide_bind", "请在30天内绑定实际使用的手机号，若超期未绑定导致账号无法登录，请玩家自行负责"),
      [report] { CloudSaveUiUtil::OnOpenBindPhoneViewAction(report); }, report);
}

void ReportFailedLogin(UniversalSdkType accountType, const std::string& account, const LoginFailure& failure) {
  auto details = failure.Details.value_or(services::ErrorDetails());
  details["account"] = account;
  SdkEvents::OnLoginResultAction(AccountGenericResult::Err({
      .Error = {.SdkType = accountType, .ErrCode = static_cast<int>(failure.Error), .ErrMsg = failure.Description},
      .Description = failure.Description,
      .Details = std::move(details),
      .Exception = failure.Exception,
  }));
}

void ForgetRememberedLogin() {
  auto& cache = AccountStateManager::Instance().GameCache();
  if (!cache.LastLoginSuccessAccount().empty()) cache.SetLastLoginSuccessAccount("");
  if (!cache.LastLoginSuccessPassword().empty()) cache.SetLastLoginSuccessPassword("");
}

void RecordRegistration(const std::optional<std::string>& account, AccountSuccessResult result, LoginStatus status) {
  if (account) Cache::SaveNewUser(AccountStateManager::Instance().GameCache(), *account);
  SdkEvents::OnSignUpResultAction(AccountGenericResult::Ok(result));
  AccountStateManager::Instance().SetRegistrationStatus(status);
}

FlowResult FailedRegistration(UniversalSdkType type, const std::exception_ptr& error,
                              std::span<const Refusal> refusals) {
  LogException(error);
  SdkEvents::OnSignUpResultAction(AccountGenericResult::Err(ToAccountFailure(type, false, error)));
  return Failed(error, kRegisterFailed, refusals);
}

Task<FlowResult> SendCode(VerificationKind kind, std::string account, std::string_view operation) {
  LogInfo("SendSMSCode start");
  try {
    co_await OnMainThread(
        AccountStateManager::Instance().Client.UserAuth.SendVerificationCodeAsync({kind, std::move(account)}));
    LogInfo("{} end true", operation);
    co_return {true, Localized("cloudsave/send_sms_succes", "验证码已发送")};
  } catch (...) {
    LogException(std::current_exception());
    co_return {false, Localized(LegacyErrCode::Unknow_error)};
  }
}

Task<LoginReply> UpdateAuthInfo(PasswordAuthUpdateInput update, std::string password, std::string code) {
  const DoubleCheckOption proof{.Password = std::move(password), .VerificationCode = std::move(code)};
  return AccountStateManager::Instance().Client.UserProfile.UpdatePasswordAuthInfoAsync({std::move(update), proof});
}

FlowResult FailedAccountChange(UniversalSdkType newType, const std::exception_ptr& error) {
  if (!ErrorAs<ApiException>(error)) LogException(error);
  Phrase taken;
  if (newType == UniversalSdkType::Phone) taken = kPhoneTaken;
  if (newType == UniversalSdkType::Email) taken = {"cloudsave/email_already_in_use", "该邮箱被占用，请更换邮箱"};
  const Refusal refusals[] = {
      {Update::VerificationCodeNotValid, phrases::kWrongCode},
      {Update::ValidateFailedPasswordNotCorrect, {"Err/Passwd_err", "密码错误"}},
      {Update::ValidateFailedAccountAlreadyTaken, taken},
  };
  return Failed(error, kChangeFailed, refusals);
}

}  // namespace

PasswordAuthService::PasswordAuthService() {
  using Config = FrequentCheckUtil::FrequentCheckConfig;
  constexpr Config kTwiceInFiveSeconds{
      .FreezeTime = 5, .Factorial = 0.1f, .ThrottleMillSeconds = 5000, .CheckLockCount = 2, .CacheCount = 6};
  constexpr Config kOnceAMinute{.FreezeTime = 60, .ThrottleMillSeconds = 60000, .CheckLockCount = 1, .CacheCount = 6};
  FrequentCheckUtil::FreshFreezeTime(AccountSdkController::RegisteTag, kTwiceInFiveSeconds);
  FrequentCheckUtil::FreshFreezeTime(AccountSdkController::LoginTag, kTwiceInFiveSeconds);
  FrequentCheckUtil::FreshFreezeTime(AccountSdkController::ClickForgetPasswordTag, kTwiceInFiveSeconds);
  FrequentCheckUtil::FreshFreezeTime(AccountSdkController::SendSmsCodeTag, kOnceAMinute);
  FrequentCheckUtil::FreshFreezeTime(AccountSdkController::VerifySMSCodeTag, kTwiceInFiveSeconds);
}

Task<FlowResult> PasswordAuthService::BaseLogin(std::string account, std::string password, bool activeCall) {
  const auto type = AccountStateManager::MatchAccountTypeByAccount(account);
  const auto login = UserAuthExtensions::LoginByPassword(AccountStateManager::Instance(), type,
                                                         std::string(Trim(account)), std::string(Trim(password)));
  const auto result = co_await OnMainThread(login.ToTask());
  if (result.IsOk()) {
    AccountStateManager::Instance().SetLastLoginAccount(account);
    if (activeCall) ReportLogin(type);
  } else {
    if (result.Error.Error == LoginErrorCode::Unauthenticated) ForgetRememberedLogin();
    if (activeCall) ReportFailedLogin(type, account, result.Error);
  }
  co_return GenericLoginResultExtensions::ShowUINotification(result, account);
}

FlowResult PasswordAuthService::Logout() {
  LogInfo("LogOut start");
  AccountStateManager::Instance().Logout();
  const FlowResult result{true, Localized(phrases::kLogoutSuccess)};
  LogInfo("Logout end {}", result.ToString());
  return result;
}

Task<FlowResult> PasswordAuthService::BaseRegister(std::string account, std::string code, std::string password) {
  LogInfo("BaseRegister {}", account);
  const auto type = AccountStateManager::MatchAccountTypeByAccount(account);
  if (!AccountStateManager::Instance().AcceptLoginType(type) && !AccountStateManager::Instance().OnlyLoginByOAuth()) {
    co_return {false, Localized("cloudsave/config_not_support_registeType", "当前配置不支持此账号类型进行注册")};
  }
  if (type == UniversalSdkType::Phone) co_return co_await RegisterByPhone(account, code, password);
  if (type == UniversalSdkType::Email) co_return co_await RegisterByEmail(account, password);
  co_return {};
}

Task<FlowResult> PasswordAuthService::RegisterByEmail(std::string email, std::string password) {
  AccountStateManager::Instance().SetRegistrationStatus(LoginStatus::Registing);
  try {
    co_await OnMainThread(
        AccountStateManager::Instance().Client.UserAuth.RegisterByEmailAsync({email, std::move(password)}));
    RecordRegistration(email, {UniversalSdkType::Email}, LoginStatus::UnLogin);
    const auto notice =
        Localized("cloudsave/confirm_email_registe", "验证邮件已发送到邮箱：{0}，请在1h内点击邮件中的链接完成注册");
    co_return Announce(Instance().ShowLoadingTransformParent, Substitute(notice, email), OpenMailbox(email));
  } catch (...) {
    co_return FailedRegistration(UniversalSdkType::Email, std::current_exception(), kEmailRegisterRefusals);
  }
}

Task<FlowResult> PasswordAuthService::RegisterByPhone(std::string phone, std::string code, std::string password) {
  AccountStateManager::Instance().SetRegistrationStatus(LoginStatus::Registing);
  try {
    const auto reply = co_await OnMainThread(
        AccountStateManager::Instance().Client.UserAuth.RegisterByPhoneAsync({phone, password, code}));
    RecordRegistration(ProfileOf(reply).Phone, {.SdkType = UniversalSdkType::Phone, .IsRenew = true},
                       LoginStatus::RegisteSuccess);
    co_return {true, Localized("cloudsave/reg_success", "注册成功")};
  } catch (...) {
    co_return FailedRegistration(UniversalSdkType::Phone, std::current_exception(), kPhoneRegisterRefusals);
  }
}

Task<FlowResult> PasswordAuthService::SendSmsCode(std::string phoneNumber) {
  return SendCode(VerificationKind::Phone, std::move(phoneNumber), "SendSMSCode");
}

Task<FlowResult> PasswordAuthService::SendEmailVerificationCode(std::string email) {
  return SendCode(VerificationKind::Email, std::move(email), "SendEmailVerificationCode");
}

Task<FlowResult> PasswordAuthService::VerifySmsCode(std::string phone, std::string code) {
  LogInfo("VerifySmsCode {}", phone);
  try {
    co_await OnMainThread(AccountStateManager::Instance().Client.UserAuth.ValidateVerificationCodeAsync({phone, code}));
    co_return {true, Localized("cloudsave/verify_sms_success", "验证成功")};
  } catch (...) {
    LogException(std::current_exception());
    co_return {false, Localized(phrases::kWrongCode)};
  }
}

Task<FlowResult> PasswordAuthService::ResetPasswordByEmail(std::string account, std::string newPassword) {
  try {
    co_await OnMainThread(
        AccountStateManager::Instance().Client.UserAuth.ResetPasswordByEmailAsync({account, newPassword}));
    co_return Announce(Instance().ShowLoadingCloudSaveParent, Localized(phrases::kEmailSent), OpenMailbox(account));
  } catch (...) {
    LogException(std::current_exception());
    co_return Failed(std::current_exception(), kResetFailed, kEmailResetRefusals);
  }
}

Task<FlowResult> PasswordAuthService::ResetPasswordByPhone(std::string account, std::string newPassword,
                                                           std::string smsCode) {
  LogInfo("BaseChangePassword");
  try {
    co_await OnMainThread(
        AccountStateManager::Instance().Client.UserAuth.ResetPasswordByPhoneAsync({account, newPassword, smsCode}));
    LogInfo("BaseChangePassword result true");
    co_return Announce(Instance().ShowLoadingCloudSaveParent,
                       Localized("cloudsave/change_password_success", "密码修改成功"));
  } catch (...) {
    const auto error = std::current_exception();
    if (ErrorAs<ApiException>(error)) LogInfo("BaseChangePassword result false");
    LogException(error);
    co_return Failed(error, kResetFailed, kPhoneResetRefusals);
  }
}

Task<FlowResult> PasswordAuthService::BaseChangeAccount(std::string newAccount, std::string password,
                                                        std::string code) {
  LogInfo("BaseChangeAccount");
  if (!AccountStateManager::Instance().HasLoggedIn()) co_return {false, Localized(phrases::kNotLoggedIn)};
  const auto type = AccountStateManager::MatchAccountTypeByAccount(newAccount);
  PasswordAuthUpdateInput update;
  if (type == UniversalSdkType::Phone) update.Phone = newAccount;
  if (type == UniversalSdkType::Email) update.Email = newAccount;
  try {
    co_await OnMainThread(UpdateAuthInfo(update, password, code));
    co_return Announce(Instance().ShowLoadingCloudSaveParent,
                       Localized("cloudsave/change_account_success", "账户修改成功"), Logout);
  } catch (...) {
    co_return FailedAccountChange(type, std::current_exception());
  }
}

Task<FlowResult> PasswordAuthService::EmailAccountBindPhone(std::string phone, std::string password, std::string code,
                                                            bool autoLogout, bool showDialog) {
  LogInfo("EmailAccountBindPhone");
  if (!AccountStateManager::Instance().HasLoggedIn()) co_return {false, Localized(phrases::kNotLoggedIn)};
  const auto userId = AccountStateManager::Instance().State().User.Id;
  try {
    const auto reply = co_await OnMainThread(UpdateAuthInfo({.Phone = phone}, password, code));
    const auto& profile = ProfileOf(reply);
    LogInfo("EmailAccountBindPhone result true");
    // The player may have changed accounts while the request was out.
    AccountStateManager::Instance().UpdateUser(userId, &User::Phone, profile.Phone);
    const auto text = Localized("cloudsave/bind_phone_success", "手机号绑定成功");
    if (showDialog) Announce(Instance().ShowLoadingCloudSaveParent, text, autoLogout ? Logout : UiCallback());
    co_return {true, text};
  } catch (...) {
    const auto error = std::current_exception();
    ErrorAs<ApiException>(error) ? LogInfo("EmailAccountBindPhone result false") : LogException(error);
    co_return Failed(error, kBindFailed, kBindRefusals);
  }
}

}  // namespace quillmoor::accounts
