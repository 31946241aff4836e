#include "quillmoor/accounts/sdk/window_flows/account_sdk_controller.h"

#include <random>

#include "quillmoor/accounts/sdk/hooks/cloud_save_ui_util.h"
#include "quillmoor/accounts/sdk/localization/phrases.h"
#include "quillmoor/accounts/sdk/state/account_state_manager.h"
#include "quillmoor/accounts/sdk/util/frequent_check_util.h"
#include "quillmoor/accounts/sdk/util/regex_util.h"
#include "quillmoor/accounts/sdk/window_flows/password_auth_service.h"
#include "quillmoor/kit/agents/agent_hub.h"
#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/services/facades/sdk_cache.h"

namespace quillmoor::accounts {
namespace {

using kit::UniversalSdkType;
using Controller = AccountSdkController;

// The longest that the loading window stays.
constexpr float kRequestSeconds = 15;
constexpr float kResetSeconds = 10;
constexpr float kLogoutSeconds = 1;

constexpr std::size_t kShortestLoginPassword = 6;
constexpr std::size_t kLongestLoginPassword = 32;

constexpr Phrase kBadAccount{"cloudsave/account_invalid", "账号格式不正确"};
constexpr Phrase kBadEmail{"cloudsave/email_format_invalid", "邮箱格式不正确，请输入正确的邮箱格式"};
constexpr Phrase kBadPhone{"cloudsave/phone_format_invalid", "手机号格式不正确，请输入正确的手机号格式"};
constexpr Phrase kBadCode{"cloudsave/input_six_number_smscode", "请输入您收到的六位数字验证码"};
constexpr Phrase kPasswordsDiffer{"cloudsave/different_password", "两次输入密码不一致，请检查密码"};
constexpr Phrase kTooOften{"cloudsave/operate_too_ofen", "操作频繁，请稍后重试"};

// The one handler of the channel's next logout.
AppStatic<Subscription> agentLogout;

UiParent LoginParent() {
  return Controller::ShowLoadingTransformParent();
}

UiParent AccountParent() {
  return Controller::ShowLoadingCloudSaveParent();
}

FlowResult Toast(FlowResult result) {
  Controller::ShowMsg(result.Message);
  return result;
}

Task<FlowResult> Toast(Task<FlowResult> flow) {
  co_return Toast(co_await std::move(flow));
}

Task<FlowResult> Refuse(std::string message) {
  return CompletedTask(Toast({false, std::move(message)}));
}

Task<FlowResult> Refuse(const Phrase& message) {
  return Refuse(Localized(message));
}

// Keeps the loading window up from before `start` until its flow has ended, however it does.
Task<FlowResult> WhileLoading(UiParent parent, float seconds, std::function<Task<FlowResult>()> start) {
  CommonUiUtil::ShowLoadingWindow(parent, seconds);
  const auto flow = start();
  co_await Settled(flow);
  CommonUiUtil::HideLoadingWindow(parent);
  co_return flow.Get();
}

// Counts the press. While the tag is frozen the loading window keeps the player from pressing again.
bool IsFrozen(const char* tag, const UiParent& parent, std::optional<float> loadingSeconds = {}) {
  const auto verdict = FrequentCheckUtil::CheckFrequent(tag);
  if (verdict.Frozen) CommonUiUtil::ShowLoadingWindow(parent, loadingSeconds.value_or(verdict.Seconds));
  return verdict.Frozen;
}

AccountGenericResult LocalFailure(UniversalSdkType type, std::string code) {
  return AccountGenericResult::Err({.Error = {.SdkType = type, .ErrMsg = std::move(code)}});
}

AccountGenericResult LocalFailure(const std::string& account, std::string code) {
  return LocalFailure(AccountStateManager::MatchAccountTypeByAccount(account), std::move(code));
}

const char* InvalidInputCode(bool accountOk, bool passwordOk) {
  if (accountOk) return "InvalidPassword";
  return passwordOk ? "InvalidAccount" : "InvalidAccount&Password";
}

void OnNextAgentLogout(void (AccountStateManager::*endSession)()) {
  *agentLogout = kit::AgentHub::Instance().Callback().onLogout.Subscribe([endSession](kit::BaseAccountAgent&) {
    // First, because a listener of the logout may begin the next login.
    agentLogout->Reset();
    (AccountStateManager::Instance().*endSession)();
    const FlowResult result{true, Localized(phrases::kLogoutSuccess)};
    LogInfo("Logout end {}", result.ToString());
    Toast(result);
    CommonUiUtil::HideLoadingWindow(LoginParent());
  });
}

Task<bool> ConfirmPhoneNumber(const std::string& phone) {
  if (CommonUiUtil::ShowNewDialogAction().Empty()) return CompletedTask(false);
  const CompletionSource<bool> answer;
  CommonUiUtil::ShowDialogWindow(
      AccountParent(), Localized("cloudsave/confirm_phone_number", "确认手机号码"),
      Substitute(Localized("cloudsave/goto_send_smdcode", "我们将发送验证码短信到这个号码  {0}"), phone),
      DialogButton{Localized(phrases::kConfirm), [answer] { answer.SetValue(true); }},
      DialogButton{Localized(phrases::kCancel), [answer] { answer.SetValue(false); }});
  return answer.GetTask();
}

Task<FlowResult> SendCode(Task<FlowResult> (*send)(std::string), std::string account) {
  std::random_device chance;
  if (IsFrozen(Controller::SendSmsCodeTag, AccountParent(), std::uniform_real_distribution(1.f, 2.f)(chance))) {
    co_return {false, Localized(kTooOften)};
  }
  const auto result = co_await WhileLoading(AccountParent(), kRequestSeconds, [=] { return send(account); });
  if (result.Ok) CommonUiUtil::SetWaitSmsText(FrequentCheckUtil::GetFreezeTime(Controller::SendSmsCodeTag, false));
  co_return result;
}

Task<FlowResult> ChangePassword(const std::string& account, const std::string& newPassword,
                                const std::string& confirmPassword, const std::string& code) {
  if (newPassword != confirmPassword) {
    CloudSaveUiUtil::OnPasswordDiffAction();
    return Refuse(kPasswordsDiffer);
  }
  if (std::string message; !RegexUtil::ValidatePassword(newPassword, message)) return Refuse(message);
  return Toast(Controller::BaseChangePassword(account, newPassword, code));
}

Task<FlowResult> BindPhone(const std::string& phone, const std::string& password, const std::string& code,
                           bool thenLogOut) {
  if (!RegexUtil::IsValidNationalPhoneNumber(phone)) return Refuse(kBadPhone);
  return Toast(PasswordAuthService::EmailAccountBindPhone(phone, password, code, thenLogOut, thenLogOut));
}

Task<FlowResult> ChangeAccount(const std::string& newAccount, const std::string& password, const std::string& code) {
  if (!RegexUtil::IsSixNumber(code)) return Refuse(kBadCode);
  if (password.empty()) return Refuse(Localized("Err/Passwd_format_err", "密码不能为空"));
  return Toast(Controller::BaseChangeAccount(newAccount, password, code));
}

}  // namespace

UiParent AccountSdkController::ShowLoadingTransformParent() {
  return PasswordAuthService::Instance().ShowLoadingTransformParent;
}

void AccountSdkController::SetShowLoadingTransformParent(UiParent parent) {
  PasswordAuthService::Instance().ShowLoadingTransformParent = std::move(parent);
}

UiParent AccountSdkController::ShowLoadingCloudSaveParent() {
  return PasswordAuthService::Instance().ShowLoadingCloudSaveParent;
}

void AccountSdkController::SetShowLoadingCloudSaveParent(UiParent parent) {
  PasswordAuthService::Instance().ShowLoadingCloudSaveParent = std::move(parent);
}

void AccountSdkController::ShowMsg(const std::string& text, float seconds) {
  CommonUiUtil::ShowMsg(ShowLoadingTransformParent(), text, seconds);
}

kit::LoginType AccountSdkController::CheckAccountValid(const std::string& account, std::string& message) {
  if (RegexUtil::IsValidNationalPhoneNumber(account)) return kit::LoginType::Phone;
  if (RegexUtil::IsEmail(account)) return kit::LoginType::Email;
  message = Localized(kBadAccount);
  return kit::LoginType::Unknown;
}

bool AccountSdkController::CheckLoginPasswordValid(const std::string& password, std::string& message) {
  const auto refuse = [&](const Phrase& reason) {
    message = Localized(reason);
    return false;
  };
  const auto length = Utf16Length(password);
  if (IsBlank(password)) return refuse(phrases::kPasswordHasBlank);
  if (length < kShortestLoginPassword) return refuse({"cloudsave/pass_short", "密码长度过短，至少需要6位"});
  if (length > kLongestLoginPassword) return refuse(phrases::kPasswordTooLong);
  return true;
}

Task<FlowResult> AccountSdkController::EmailOrPhoneLogin(std::string account, std::string password) {
  std::string message;
  const bool accountOk = CheckAccountValid(account, message) != kit::LoginType::Unknown;
  const bool passwordOk = CheckLoginPasswordValid(password, message);
  if (accountOk && passwordOk) return BaseLogin(std::move(account), std::move(password), true);
  SdkEvents::OnLoginResultAction(LocalFailure(account, InvalidInputCode(accountOk, passwordOk)));
  return Refuse(message);
}

Task<FlowResult> AccountSdkController::DefaultLogin() {
  auto account = AccountStateManager::Instance().GameCache().LastLoginSuccessAccount();
  auto password = AccountStateManager::Instance().GameCache().LastLoginSuccessPassword();
  if (account.empty() || password.empty()) {
    return Refuse(Localized("cloudsave/no_cache_data", "默认登录失败：没有缓存数据"));
  }
  return Toast(BaseLogin(std::move(account), std::move(password), true));
}

Task<FlowResult> AccountSdkController::BaseLogin(std::string account, std::string password,
                                                 bool needSetChangeSvrMaxCount) {
  if (IsFrozen(LoginTag, LoginParent())) {
    SdkEvents::OnLoginResultAction(LocalFailure(account, "FrequentClick"));
    co_return {false, Localized(kTooOften)};
  }
  co_return co_await WhileLoading(LoginParent(), kRequestSeconds, [=] {
    return PasswordAuthService::BaseLogin(account, password, needSetChangeSvrMaxCount);
  });
}

FlowResult AccountSdkController::LogoutAll() {
  const FlowResult result{true, Localized(phrases::kLogoutSuccess)};
  if (!AccountStateManager::Instance().HasLoggedIn()) return result;
  CommonUiUtil::ShowLoadingWindow(LoginParent(), kLogoutSeconds);
  if (auto* agent =
          kit::AgentHub::Instance().GetAccountAgent(AccountStateManager::Instance().State().CurrentLoginType)) {
    LogInfo("LogOut start");
    ListenForAgentLogout();
    agent->callLogout("");
    return result;
  }
  PasswordAuthService::Logout();
  CommonUiUtil::HideLoadingWindow(LoginParent());
  return Toast(result);
}

void AccountSdkController::ExternalLogout() {
  LogInfo("LogOut start");
  if (auto* agent =
          kit::AgentHub::Instance().GetAccountAgent(AccountStateManager::Instance().State().Session.LoginBy)) {
    // Before the call, which may answer at once.
    CommonUiUtil::ShowLoadingWindow(LoginParent(), kLogoutSeconds);
    OnNextAgentLogout(&AccountStateManager::ExternalLogout);
    agent->callLogout("");
    return;
  }
  AccountStateManager::Instance().ExternalLogout();
  LogInfo("Logout end {}", Toast({true, Localized(phrases::kLogoutSuccess)}).ToString());
}

void AccountSdkController::ListenForAgentLogout() {
  OnNextAgentLogout(&AccountStateManager::Logout);
}

Task<FlowResult> AccountSdkController::CommonRegiste(std::string account, std::string code, std::string password,
                                                     std::string confirmPassword) {
  if (RegexUtil::IsEmail(account)) return EmailRegiste(account, code, password, confirmPassword);
  if (RegexUtil::IsChinaPhoneNumber(account) || RegexUtil::IsValidNationalPhoneNumber(account)) {
    return PhoneRegiste(account, code, password, confirmPassword);
  }
  return ChannelUidRegiste();
}

Task<FlowResult> AccountSdkController::EmailRegiste(std::string email, std::string code, std::string password,
                                                    std::string confirmPassword) {
  const bool emailOk = RegexUtil::IsEmail(email);
  auto message = Localized(kBadEmail);
  if (emailOk && RegexUtil::ValidatePassword(password, message)) {
    return Toast(BaseRegeiste(email, code, password, confirmPassword));
  }
  auto failure = LocalFailure(UniversalSdkType::Email, emailOk ? "InvalidPassword" : "InvalidEmail");
  failure.Error.Details = {{"account", email}};
  SdkEvents::OnSignUpResultAction(failure);
  return Refuse(message);
}

Task<FlowResult> AccountSdkController::PhoneRegiste(std::string phone, std::string code, std::string password,
                                                    std::string confirmPassword) {
  std::string accountMessage;
  std::string passwordMessage;
  const bool accountOk = CheckAccountValid(phone, accountMessage) != kit::LoginType::Unknown;
  const bool passwordOk = RegexUtil::ValidatePassword(password, passwordMessage);
  if (!accountOk || !passwordOk) {
    SdkEvents::OnSignUpResultAction(LocalFailure(UniversalSdkType::Phone, InvalidInputCode(accountOk, passwordOk)));
    return Refuse(passwordOk ? accountMessage : passwordMessage);
  }
  if (!RegexUtil::IsValidNationalPhoneNumber(phone)) return Refuse(kBadPhone);
  return Toast(BaseRegeiste(phone, code, password, confirmPassword));
}

Task<FlowResult> AccountSdkController::BaseRegeiste(std::string account, std::string code, std::string password,
                                                    std::string confirmPassword) {
  if (password != confirmPassword) {
    CloudSaveUiUtil::OnPasswordDiffAction();
    SdkEvents::OnSignUpResultAction(LocalFailure(account, "PasswordDifferent"));
    co_return {false, Localized(kPasswordsDiffer)};
  }
  if (IsFrozen(RegisteTag, LoginParent())) {
    SdkEvents::OnSignUpResultAction(LocalFailure(account, "FrequentClick"));
    co_return {false, Localized(kTooOften)};
  }
  co_return co_await WhileLoading(LoginParent(), kRequestSeconds,
                                  [=] { return PasswordAuthService::BaseRegister(account, code, password); });
}

Task<FlowResult> AccountSdkController::ChannelUidRegiste() {
  return FailedTask<FlowResult>(MakeError(ErrorKind::NotImplemented, "A channel's user cannot be registered."));
}

Task<FlowResult> AccountSdkController::SendSmsCode(std::string phoneNumber) {
  if (!RegexUtil::IsValidNationalPhoneNumber(phoneNumber)) co_return co_await Refuse(kBadPhone);
  const bool confirmed = co_await ConfirmPhoneNumber(phoneNumber);
  if (!confirmed) co_return co_await Refuse(Localized("cloudsave/user_cancel", "取消发送"));
  co_return Toast(co_await SendCode(PasswordAuthService::SendSmsCode, phoneNumber));
}

Task<FlowResult> AccountSdkController::SendEmailCode(std::string email) {
  if (!RegexUtil::IsEmail(email)) {
    co_return co_await Refuse(Localized("Err/Email_format_err", "邮箱格式错误，请输入正确的邮箱格式"));
  }
  const auto result = co_await SendCode(PasswordAuthService::SendEmailVerificationCode, email);
  if (result.Ok) ShowMsg(Localized(phrases::kEmailSent));
  co_return Toast(result);
}

Task<FlowResult> AccountSdkController::VerifySmsCode(std::string phoneNumber, std::string smsCode) {
  if (!RegexUtil::IsValidNationalPhoneNumber(phoneNumber)) return Refuse(kBadPhone);
  if (!RegexUtil::IsSixNumber(smsCode)) return Refuse(kBadCode);
  if (IsFrozen(VerifySMSCodeTag, AccountParent())) return Refuse(kTooOften);
  return Toast(PasswordAuthService::VerifySmsCode(std::move(phoneNumber), std::move(smsCode)));
}

Task<FlowResult> AccountSdkController::CommonChangePassword(std::string account, std::string newPassword,
                                                            std::string confirmPassword, std::string code) {
  const auto type = AccountStateManager::MatchAccountTypeByAccount(account);
  if (type == UniversalSdkType::Unknown || !AccountStateManager::Instance().AcceptLoginType(type))
    return Refuse(kBadAccount);
  return type == UniversalSdkType::Email ? EmailChangePassword(account, newPassword, confirmPassword)
                                         : PhoneChangePassword(account, newPassword, confirmPassword, code);
}

Task<FlowResult> AccountSdkController::EmailChangePassword(std::string account, std::string newPassword,
                                                           std::string confirmPassword) {
  if (!RegexUtil::IsEmail(account)) return Refuse(kBadEmail);
  return ChangePassword(account, newPassword, confirmPassword, "");
}

Task<FlowResult> AccountSdkController::PhoneChangePassword(std::string account, std::string newPassword,
                                                           std::string confirmPassword, std::string code) {
  if (!RegexUtil::IsValidNationalPhoneNumber(account)) return Refuse(kBadPhone);
  if (!RegexUtil::IsSixNumber(code)) return Refuse(kBadCode);
  return ChangePassword(account, newPassword, confirmPassword, code);
}

Task<FlowResult> AccountSdkController::BaseChangePassword(std::string account, std::string newPassword,
                                                          std::string code) {
  if (IsFrozen(ClickForgetPasswordTag, AccountParent())) {
    return CompletedTask<FlowResult>({false, Localized(kTooOften)});
  }
  return WhileLoading(LoginParent(), kResetSeconds, [=] {
    const auto type = AccountStateManager::MatchAccountTypeByAccount(account);
    if (type == UniversalSdkType::Phone) return PasswordAuthService::ResetPasswordByPhone(account, newPassword, code);
    if (type == UniversalSdkType::Email) return PasswordAuthService::ResetPasswordByEmail(account, newPassword);
    return CompletedTask(FlowResult());
  });
}

Task<FlowResult> AccountSdkController::EmailAccountBindPhone(std::string phone, std::string password,
                                                             std::string code) {
  return BindPhone(phone, password, code, true);
}

Task<FlowResult> AccountSdkController::AccountBindPhone(std::string phone, std::string password, std::string code) {
  return BindPhone(phone, password, code, false);
}

Task<FlowResult> AccountSdkController::CommonChangeAccount(std::string newAccount, std::string password,
                                                           std::string code, std::string /*confirmNewAccount*/) {
  if (!AccountStateManager::Instance().HasLoggedIn()) return Refuse(phrases::kNotLoggedIn);
  return AccountStateManager::Instance().State().View.LoginPlaneType == LoginPlaneType::EmailOnly
             ? EmailChangeAccount(newAccount, password, code)
             : PhoneChangeAccount(newAccount, password, code);
}

Task<FlowResult> AccountSdkController::EmailChangeAccount(std::string newAccount, std::string password,
                                                          std::string code) {
  if (newAccount == AccountStateManager::Instance().State().User.Email || !RegexUtil::IsEmail(newAccount)) {
    return Refuse(Localized("cloudsave/email_already_in_use", "邮箱已被使用"));
  }
  return ChangeAccount(newAccount, password, code);
}

Task<FlowResult> AccountSdkController::PhoneChangeAccount(std::string newAccount, std::string password,
                                                          std::string code) {
  if (!RegexUtil::IsValidNationalPhoneNumber(newAccount)) return Refuse(kBadPhone);
  if (newAccount == AccountStateManager::Instance().State().User.Phone) return Refuse(phrases::kSamePhone);
  return ChangeAccount(newAccount, password, code);
}

Task<FlowResult> AccountSdkController::BaseChangeAccount(std::string newAccount, std::string password,
                                                         std::string code) {
  return PasswordAuthService::BaseChangeAccount(std::move(newAccount), std::move(password), std::move(code));
}

Task<FlowResult> AccountSdkController::UnbindMac() {
  return Toast(WhileLoading(AccountParent(), kRequestSeconds, [] { return CompletedTask(FlowResult()); }));
}

}  // namespace quillmoor::accounts
