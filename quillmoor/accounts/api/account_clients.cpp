/*
 * Offers two account services as typed calls: one for logging in, registering and resetting
 * passwords, the other for the profile of a player and the bindings to other accounts. Each method
 * posts to a fixed path through the shared base class and hands back its task, with the reply type
 * chosen by the template argument. Both clients share JSON settings and logging, and differ in
 * what happens offline: only the first refuses a request before it is sent.
 */
#include "quillmoor/accounts/api/account_clients.h"

#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/engine/device.h"
#include "quillmoor/platform/net/http_status.h"
#include "quillmoor/services/api/json_converters.h"

namespace quillmoor::accounts {
namespace {

constexpr int kBadRequest = 400;

// Throws the same exception type that carries a service's own error reply, so callers need a
// single handler. The status is 400 although no server has answered. What tells this case apart is
// the NetworkUnavailable code inside the error.
void RefuseWhenOffline(const net::HttpRequest&) {
  if (Device::IsOnline()) return;
  const services::ErrorResponse error{.Error = static_cast<int>(LoginErrorKind::NetworkUnavailable),
                                      .Msg = "Network unavailable"};
  throw services::ApiException("Bad Request", kBadRequest, std::nullopt, std::nullopt, error);
}

// Both clients log under the one prefix.
void LogStatus(const net::HttpResponseHead& response) {
  // Writes the status alone, which keeps accounts and passwords from the bodies out of this line.
  LogInfo("[UserAuthClient] received response: {}", net::NameOfStatus(response.Status));
}

// The base class is told to send even when offline, so any refusal has to come from the hook
// passed in here. Both callers pass literals as the namespace, so a view of it stays valid.
services::ServiceTraits TraitsOf(std::string_view space, void (*prepareRequest)(const net::HttpRequest&)) {
  return {.Namespace = space,
          .WhenOffline = services::OfflineRule::SendAnyway,
          .Json = services::SettingsWith({services::LongToStringConverter, services::NumericDictionaryConverter}),
          .PrepareRequest = prepareRequest,
          .ProcessResponse = LogStatus};
}

}  // namespace

// The hook applies to every call of this client, so each of them can fail with NetworkUnavailable.
UserAuthClient::UserAuthClient(std::string baseUrl, std::shared_ptr<net::HttpClient> httpClient)
    : ServiceClient(std::move(baseUrl), std::move(httpClient), TraitsOf("Quillmoor.UserAuth.V1", RefuseWhenOffline)) {}

Task<LoginReply> UserAuthClient::LoginAsync(const LoginArgs& body, std::stop_token stop) const {
  // This method is no coroutine: it passes on the task from Post and keeps no copy of the body
  // itself. The same goes for the methods below.
  return Post<LoginReply>("/UserAuth/Login", body, stop);
}

// Answers with a login reply, unlike the registration by e-mail, which returns nothing that a
// session could be made from.
Task<LoginReply> UserAuthClient::RegisterByPhoneAsync(const RegisterByPhoneArgs& body, std::stop_token stop) const {
  return Post<LoginReply>("/UserAuth/RegisterByPhone", body, stop);
}

Task<> UserAuthClient::RegisterByEmailAsync(const RegisterByEmailArgs& body, std::stop_token stop) const {
  return Post("/UserAuth/RegisterByEmail", body, stop);
}

// The task carries no value, so finishing without an exception is the only sign of success.
Task<> UserAuthClient::SendVerificationCodeAsync(const SendVerificationCodeArgs& body, std::stop_token stop) const {
  return Post("/UserAuth/SendVerificationCode", body, stop);
}

// There is no yes or no to read: a refused code can reach the caller only as an exception.
Task<> UserAuthClient::ValidateVerificationCodeAsync(const VerifyCodeArgs& body, std::stop_token stop) const {
  return Post("/UserAuth/ValidateVerificationCode", body, stop);
}

Task<> UserAuthClient::ResetPasswordByEmailAsync(const ResetPasswordByEmailArgs& body, std::stop_token stop) const {
  return Post("/UserAuth/ResetPasswordByEmail", body, stop);
}

Task<> UserAuthClient::ResetPasswordByPhoneAsync(const ResetPasswordByPhoneArgs& body, std::stop_token stop) const {
  return Post("/UserAuth/ResetPasswordByPhone", body, stop);
}

// A path and body type of its own, apart from LoginAsync.
Task<LoginReply> UserAuthClient::PasswordAsync(const PasswordLogin& body, std::stop_token stop) const {
  return Post<LoginReply>("/UserAuth/Password", body, stop);
}

Task<LoginReply> UserAuthClient::GooglePlayLoginAsync(const GooglePlayLoginArgs& body, std::stop_token stop) const {
  return Post<LoginReply>("/UserAuth/GooglePlayLogin", body, stop);
}

// Takes and returns the same types as GooglePlayLoginAsync but posts to another path, so the
// compiler will not notice if the two are swapped.
Task<LoginReply> UserAuthClient::GooglePlayAsync(const GooglePlayLoginArgs& body, std::stop_token stop) const {
  return Post<LoginReply>("/UserAuth/GooglePlay", body, stop);
}

Task<> UserAuthClient::CancelDeactivationRequestAsync(const CancelDeactivationRequestArgs& body,
                                                      std::stop_token stop) const {
  return Post("/UserAuth/CancelDeactivationRequest", body, stop);
}

// Shares its body type with LoginAsync, and only the path tells the service which kind of login is
// meant.
Task<LoginReply> UserAuthClient::PNVSLoginAsync(const LoginArgs& body, std::stop_token stop) const {
  return Post<LoginReply>("/UserAuth/PNVSLogin", body, stop);
}

// Yields a token reply and not a login reply, so a login still has to follow by another call.
Task<GetFusionAuthTokenReply> UserAuthClient::GetFusionAuthTokenAsync(const GetFusionAuthTokenArgs& body,
                                                                      std::stop_token stop) const {
  return Post<GetFusionAuthTokenReply>("/UserAuth/GetFusionAuthToken", body, stop);
}

// Without a hook, an offline request is still sent, and its failure does not come as the
// NetworkUnavailable error above.
UserProfileClient::UserProfileClient(std::string baseUrl, std::shared_ptr<net::HttpClient> httpClient)
    : ServiceClient(std::move(baseUrl), std::move(httpClient), TraitsOf("Quillmoor.UserProfile.V1", nullptr)) {}

// The only call without a body.
Task<LogoutReply> UserProfileClient::LogoutAsync(std::stop_token stop) const {
  return Post<LogoutReply>("/UserProfile/Logout", stop);
}

// Despite the name, the reply is a LoginReply and not the UserProfile that BindAsync returns.
Task<LoginReply> UserProfileClient::GetUserProfileAsync(const GetUserProfileWhereInput& body,
                                                        std::stop_token stop) const {
  return Post<LoginReply>("/UserProfile/GetUserProfile", body, stop);
}

// Also answers with a LoginReply, so the caller gets login data back after the edit.
Task<LoginReply> UserProfileClient::UpdatePasswordAuthInfoAsync(const EditUserProfileArgs& body,
                                                                std::stop_token stop) const {
  return Post<LoginReply>("/UserProfile/UpdatePasswordAuthInfo", body, stop);
}

Task<InspectResult> UserProfileClient::InspectAsync(const InspectArgs& body, std::stop_token stop) const {
  return Post<InspectResult>("/UserProfile/Inspect", body, stop);
}

Task<UserProfile> UserProfileClient::BindAsync(const BindArgs& body, std::stop_token stop) const {
  return Post<UserProfile>("/UserProfile/Bind", body, stop);
}

// All three inspections give the same result type, so callers can treat their outcomes alike.
Task<InspectResult> UserProfileClient::InspectWithGooglePlayAsync(const GooglePlayLoginArgs& body,
                                                                  std::stop_token stop) const {
  return Post<InspectResult>("/UserProfile/InspectWithGooglePlay", body, stop);
}

Task<InspectResult> UserProfileClient::InspectWithAppleIdAsync(const AppleLogin& body, std::stop_token stop) const {
  return Post<InspectResult>("/UserProfile/InspectWithAppleId", body, stop);
}

// Returns just the part for this provider, whereas BindAsync returns a whole UserProfile.
Task<GooglePlayProfile> UserProfileClient::BindingWithGooglePlayAsync(const GooglePlayLoginArgs& body,
                                                                      std::stop_token stop) const {
  return Post<GooglePlayProfile>("/UserProfile/BindingWithGooglePlay", body, stop);
}

Task<AppleProfile> UserProfileClient::BindingWithAppleIdAsync(const AppleLogin& body, std::stop_token stop) const {
  return Post<AppleProfile>("/UserProfile/BindingWithAppleId", body, stop);
}

}  // namespace quillmoor::accounts
