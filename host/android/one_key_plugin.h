#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/android/java_side.h"

namespace quillmoor::host {

// The plug-in that confirms the device's phone number. It answers every request in the next frame, with success until
// it is told otherwise. Any thread may call it.
class OneKeyPlugin {
 public:
  static constexpr std::string_view kClassName = "com.quillmoor.sdk.wrapper.OneKeyLoginWrapper";
  // The target of its calls in the Java side's record.
  static constexpr std::string_view kName = "one-key plug-in";
  static constexpr std::string_view kSuccess = "600000";

  enum class Request { SetAuthInfo = 1, CheckEnvironment, Accelerate, GetToken };

  // `token` is the login token that it hands out.
  OneKeyPlugin(JavaSide& java, std::string token);

  void AnswerWith(Request request, std::string_view resultCode);
  void StaySilent(Request request);

  // Sends an answer now, asked for or not.
  void Send(Request request, std::string_view resultCode) const;

 private:
  const std::shared_ptr<ScriptedJava> _plugin;
  const std::string _token;
};

}  // namespace quillmoor::host
