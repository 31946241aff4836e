#pragma once

#include <string>

#include "quillmoor/accounts/sdk/events/account_results.h"
#include "quillmoor/accounts/sdk/hooks/common_ui_util.h"
#include "quillmoor/platform/async/task.h"
#include "quillmoor/services/facades/singleton.h"

namespace quillmoor::accounts {

// The worker behind AccountSdkController. Each operation makes one call of the account service and turns the reply into
// state, events, notices and a message; it checks no input and reports failures in its result. Main thread only, which
// is also where the tasks complete.
class PasswordAuthService : public services::Singleton<PasswordAuthService> {
 public:
  // Registers the controller's tags with the click limiter.
  PasswordAuthService();

  // `activeCall` says whether the login event is raised. Where the distro wants a phone that the account lacks, the
  // event waits until the player has answered the reminder.
  static Task<FlowResult> BaseLogin(std::string account, std::string password, bool activeCall);
  static FlowResult Logout();

  // Registering does not log in.
  static Task<FlowResult> BaseRegister(std::string account, std::string code, std::string password);
  static Task<FlowResult> RegisterByEmail(std::string email, std::string password);
  static Task<FlowResult> RegisterByPhone(std::string phone, std::string code, std::string password);

  static Task<FlowResult> SendSmsCode(std::string phoneNumber);
  static Task<FlowResult> SendEmailVerificationCode(std::string email);
  static Task<FlowResult> VerifySmsCode(std::string phone, std::string code);

  static Task<FlowResult> ResetPasswordByEmail(std::string account, std::string newPassword);
  static Task<FlowResult> ResetPasswordByPhone(std::string account, std::string newPassword, std::string smsCode);

  static Task<FlowResult> BaseChangeAccount(std::string newAccount, std::string password, std::string code);
  // `autoLogout` applies when the dialog is confirmed.
  static Task<FlowResult> EmailAccountBindPhone(std::string phone, std::string password, std::string code,
                                                bool autoLogout, bool showDialog);

  // What AccountSdkController's properties of the same names read and write; its header says what they hold.
  UiParent ShowLoadingTransformParent;
  UiParent ShowLoadingCloudSaveParent;
};

}  // namespace quillmoor::accounts
