#pragma once

#include <optional>
#include <string>

#include "quillmoor/platform/async/task.h"
#include "quillmoor/platform/engine/component.h"
#include "quillmoor/platform/json/fields.h"

namespace quillmoor::accounts {

// An answer of the one-key plug-in.
struct OneKeyAuthResult {
  bool IsSuccess() const { return ResultCode == "600000" || ResultCode == "600024"; }

  // Leaves out the token, so it may be logged.
  std::string ToString() const;

  // Which kind of request this answers.
  int Type = 0;
  std::string ResultCode;
  std::string Message;
  std::string Token;
};
constexpr auto JsonFields(Tag<OneKeyAuthResult>) {
  return Fields(Field("type", &OneKeyAuthResult::Type), Field("resultCode", &OneKeyAuthResult::ResultCode),
                Field("msg", &OneKeyAuthResult::Message), Field("token", &OneKeyAuthResult::Token));
}

// Calls the Android plug-in that confirms the device's phone number, and turns its messages into tasks. Requests of one
// kind that overlap share the next answer of that kind. A request throws when there is no plug-in. Main thread only.
class OneKeyBridge final : public Component {
 public:
  static constexpr int TYPE_SET_AUTH_SDK_INFO = 1;
  static constexpr int TYPE_CHECK_ENV_AVAILABLE = 2;
  static constexpr int TYPE_ACCELERATE_LOGIN = 3;
  static constexpr int TYPE_GET_LOGIN_TOKEN = 4;

  OneKeyBridge();

  // Fetches the plug-in and creates the object that receives its messages. A failure is only logged.
  static void Initialize();

  // Initialises the bridge, so it comes before the other requests.
  static Task<OneKeyAuthResult> SetAuthSDKInfo(const std::string& authKey);
  static Task<OneKeyAuthResult> CheckEnvAvailableWithAuthType();
  static Task<OneKeyAuthResult> AccelerateLoginPage(double timeoutSeconds);
  static Task<OneKeyAuthResult> GetLoginTokenWithTimeout(double timeoutSeconds);

  // The Android plug-in closes its page itself, so this sends nothing and gives an empty answer.
  static Task<OneKeyAuthResult> CancelLoginPage(double timeoutSeconds);

  void recvAuthResult(const std::string& message);
};

}  // namespace quillmoor::accounts
