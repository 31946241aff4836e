#pragma once

#include <functional>
#include <optional>
#include <string>

#include "quillmoor/platform/base/enum_names.h"
#include "quillmoor/platform/json/fields.h"

namespace quillmoor::kit {

enum class AppleAuthorizationError { Unknown = 1000, Canceled, InvalidResponse, NotHandled, Failed };
BOOST_DESCRIBE_ENUM(AppleAuthorizationError, Unknown, Canceled, InvalidResponse, NotHandled, Failed)

enum class AppleCredentialState { Revoked, Authorized, NotFound, Transferred };
BOOST_DESCRIBE_ENUM(AppleCredentialState, Revoked, Authorized, NotFound, Transferred)

struct AppleCredential {
  std::string User;
  // Apple gives it at the first sign-in only.
  std::optional<std::string> Email;
  std::optional<std::string> IdentityToken;
};
constexpr auto JsonFields(Tag<AppleCredential>) {
  return Fields(Field("user", &AppleCredential::User), Field("email", &AppleCredential::Email),
                Field("identityToken", &AppleCredential::IdentityToken));
}

struct AppleError {
  int Code = 0;
  std::string LocalizedDescription;
  std::string LocalizedFailureReason;
};

struct AppleLoginRequest {
  bool IncludeEmail = false;
  bool IncludeFullName = false;
  std::string Nonce;
  std::optional<std::string> State;
};

// Sign in with Apple, as the host of an iOS build supplies it. Main thread only. Every callback runs inside Update.
class AppleSignInClient {
 public:
  using OnCredential = std::function<void(const AppleCredential&)>;
  using OnState = std::function<void(AppleCredentialState)>;
  using OnError = std::function<void(const AppleError&)>;
  using OnRevoked = std::function<void(const std::string&)>;

  virtual ~AppleSignInClient() = default;

  virtual void Login(const AppleLoginRequest& request, OnCredential onCredential, OnError onError) = 0;
  // Without a dialog, for a player who has signed in before.
  virtual void QuickLogin(const AppleLoginRequest& request, OnCredential onCredential, OnError onError) = 0;
  virtual void GetCredentialState(const std::string& userId, OnState onState, OnError onError) = 0;
  virtual void SetRevokedHandler(OnRevoked onRevoked) = 0;
  virtual void Update() = 0;
};

}  // namespace quillmoor::kit
