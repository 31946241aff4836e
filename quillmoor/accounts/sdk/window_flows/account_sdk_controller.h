#pragma once

#include <string>

#include "quillmoor/accounts/sdk/events/account_results.h"
#include "quillmoor/accounts/sdk/hooks/common_ui_util.h"
#include "quillmoor/platform/async/task.h"

namespace quillmoor::accounts {

// The flows behind the windows of password accounts. Each checks its input, minds the click limiter, shows the loading
// window and, unless noted, toasts its message. Main thread only, which is also where the tasks complete.
class AccountSdkController {
 public:
  // What the account page lets the game format.
  enum class DataType { Email, Phone, DeviceId, UUID, CloudSaveIdentify };

  // The click limiter's tags. Codes by e-mail count under SendSmsCodeTag too.
  // Callers use this spelling: keep it.
  static constexpr char RegisteTag[] = "RegisteTag";
  static constexpr char LoginTag[] = "LoginTag";
  static constexpr char ClickForgetPasswordTag[] = "ClickForgetPasswordTag";
  static constexpr char SendSmsCodeTag[] = "SendSmsCodeTag";
  static constexpr char SendEmailCodeTag[] = "SendEmailCodeTag";
  static constexpr char VerifySMSCodeTag[] = "VerifySMSCodeTag";

  // The parents of the accounts layer's windows, which PasswordAuthService holds: the first for toasts and for the
  // loading windows and dialogs over the login window, the second for those over the account windows. AccountSdk's
  // constructor sets both to the accounts canvas.
  static UiParent ShowLoadingTransformParent();
  static void SetShowLoadingTransformParent(UiParent parent);
  static UiParent ShowLoadingCloudSaveParent();
  static void SetShowLoadingCloudSaveParent(UiParent parent);
  // Shows a toast under ShowLoadingTransformParent.
  static void ShowMsg(const std::string& text, float seconds = 4);

  // Phone, Email or, with the message set, Unknown.
  static kit::LoginType CheckAccountValid(const std::string& account, std::string& message);
  // Sets the message only when it refuses.
  static bool CheckLoginPasswordValid(const std::string& password, std::string& message);

  static Task<FlowResult> EmailOrPhoneLogin(std::string account, std::string password);
  // With the remembered account and password.
  static Task<FlowResult> DefaultLogin();
  // Checks no input. The flag says whether the login event is raised.
  static Task<FlowResult> BaseLogin(std::string account, std::string password, bool needSetChangeSvrMaxCount);

  // A channel's session ends only when its agent reports the logout.
  static FlowResult LogoutAll();
  // The same without the logout event.
  static void ExternalLogout();
  // Has every logout that a channel's agent reports end the session. However often it is called, there is one handler.
  static void ListenForAgentLogout();

  // Callers use this spelling: keep it.
  static Task<FlowResult> CommonRegiste(std::string account, std::string code, std::string password,
                                        std::string confirmPassword);
  // Callers use this spelling: keep it.
  static Task<FlowResult> EmailRegiste(std::string email, std::string code, std::string password,
                                       std::string confirmPassword);
  // Callers use this spelling: keep it.
  static Task<FlowResult> PhoneRegiste(std::string phone, std::string code, std::string password,
                                       std::string confirmPassword);
  // No toast.
  // Callers use this spelling: keep it.
  static Task<FlowResult> BaseRegeiste(std::string account, std::string code, std::string password,
                                       std::string confirmPassword);
  // Fails with a NotImplemented error: channels have no registration of their own.
  // Callers use this spelling: keep it.
  static Task<FlowResult> ChannelUidRegiste();

  // Asks the player to confirm the number first.
  static Task<FlowResult> SendSmsCode(std::string phoneNumber);
  static Task<FlowResult> SendEmailCode(std::string email);
  static Task<FlowResult> VerifySmsCode(std::string phoneNumber, std::string smsCode);

  static Task<FlowResult> CommonChangePassword(std::string account, std::string newPassword,
                                               std::string confirmPassword, std::string code);
  static Task<FlowResult> EmailChangePassword(std::string account, std::string newPassword,
                                              std::string confirmPassword);
  static Task<FlowResult> PhoneChangePassword(std::string account, std::string newPassword, std::string confirmPassword,
                                              std::string code);
  // No toast.
  static Task<FlowResult> BaseChangePassword(std::string account, std::string newPassword, std::string code);

  // The first ends in a notice that logs the player out; the second keeps the session.
  static Task<FlowResult> EmailAccountBindPhone(std::string phone, std::string password, std::string code);
  static Task<FlowResult> AccountBindPhone(std::string phone, std::string password, std::string code);

  // A success ends in a notice that logs the player out.
  static Task<FlowResult> CommonChangeAccount(std::string newAccount, std::string password, std::string code,
                                              std::string confirmNewAccount = {});
  static Task<FlowResult> EmailChangeAccount(std::string newAccount, std::string password, std::string code);
  static Task<FlowResult> PhoneChangeAccount(std::string newAccount, std::string password, std::string code);
  // No toast.
  static Task<FlowResult> BaseChangeAccount(std::string newAccount, std::string password, std::string code);

  // Sends nothing and always fails: the service binds no devices.
  static Task<FlowResult> UnbindMac();
};

}  // namespace quillmoor::accounts
