#pragma once

#include "quillmoor/kit/agents/account_agents.h"
#include "quillmoor/kit/agents/apple_sign_in_client.h"

namespace quillmoor::kit {

// The account agent of the iOS build, which signs in with Apple itself and has no Java counterpart. Main thread only.
class IOSAccountAgent : public BaseAccountAgent {
 public:
  using ClientFactory = std::function<std::unique_ptr<AppleSignInClient>()>;

  // The preference that holds the Apple user id of the latest sign-in.
  static constexpr std::string_view APPLE_USER_ID_KEY = "AppleUserId";

  // For the host, before the hub is created. Without a factory the platform counts as unsupported, and logins fail.
  static void SetClientFactory(ClientFactory factory);

  IOSAccountAgent();

  void callLogin(const std::string&) override { SignInWithApple(); }

 protected:
  void Init() override;
  void OnUpdate() override;

 private:
  void SignInWithApple();
  void AttemptQuickLogin();
  void CheckCredentialStatusForUserId(const std::string& appleUserId);

  bool ExpectClient();
  void Accept(const AppleCredential& credential);
  void Apply(AppleCredentialState state, const std::string& appleUserId);
  void Fail(int code, std::string message);

  std::unique_ptr<AppleSignInClient> _signInClient;
};

}  // namespace quillmoor::kit
