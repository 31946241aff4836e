#pragma once

#include <memory>
#include <vector>

#include "quillmoor/kit/agents/apple_sign_in_client.h"
#include "quillmoor/platform/base/event.h"

namespace quillmoor::host {

// Sign in with Apple, for one player whose answers can be set. Main thread only.
struct AppleSignIn {
  // Makes the platform a supporting one for this run of the app. Call it before the hub is created.
  static std::shared_ptr<AppleSignIn> Install();

  kit::AppleCredential Credential{"apple-user-1", "player@example.com", "apple-token-1"};
  kit::AppleCredentialState State = kit::AppleCredentialState::Authorized;
  // Fails the next request, of whatever kind.
  std::optional<kit::AppleError> NextError;
  // Raise it to withdraw the app's permission.
  Event<const std::string&> Revoke;

  std::vector<kit::AppleLoginRequest> Requests;
};

}  // namespace quillmoor::host
