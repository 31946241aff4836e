#pragma once

#include "quillmoor/accounts/api/account_replies.h"
#include "quillmoor/accounts/api/account_requests.h"
#include "quillmoor/services/api/service_client.h"

namespace quillmoor::accounts {

// Logs in, registers, and handles verification codes and forgotten passwords. While the device reports no network a
// call sends nothing and fails with status 400 and LoginErrorKind::NetworkUnavailable. Any thread may call it.
class UserAuthClient : public services::ServiceClient {
 public:
  UserAuthClient(std::string baseUrl, std::shared_ptr<net::HttpClient> httpClient);

  Task<LoginReply> LoginAsync(const LoginArgs& body, std::stop_token stop = {}) const;
  Task<LoginReply> RegisterByPhoneAsync(const RegisterByPhoneArgs& body, std::stop_token stop = {}) const;
  Task<> RegisterByEmailAsync(const RegisterByEmailArgs& body, std::stop_token stop = {}) const;
  Task<> SendVerificationCodeAsync(const SendVerificationCodeArgs& body, std::stop_token stop = {}) const;
  Task<> ValidateVerificationCodeAsync(const VerifyCodeArgs& body, std::stop_token stop = {}) const;
  Task<> ResetPasswordByEmailAsync(const ResetPasswordByEmailArgs& body, std::stop_token stop = {}) const;
  Task<> ResetPasswordByPhoneAsync(const ResetPasswordByPhoneArgs& body, std::stop_token stop = {}) const;
  Task<LoginReply> PasswordAsync(const PasswordLogin& body, std::stop_token stop = {}) const;
  Task<LoginReply> GooglePlayLoginAsync(const GooglePlayLoginArgs& body, std::stop_token stop = {}) const;
  Task<LoginReply> GooglePlayAsync(const GooglePlayLoginArgs& body, std::stop_token stop = {}) const;
  Task<> CancelDeactivationRequestAsync(const CancelDeactivationRequestArgs& body, std::stop_token stop = {}) const;
  Task<LoginReply> PNVSLoginAsync(const LoginArgs& body, std::stop_token stop = {}) const;
  Task<GetFusionAuthTokenReply> GetFusionAuthTokenAsync(const GetFusionAuthTokenArgs& body,
                                                        std::stop_token stop = {}) const;
};

// Reads and changes the account of the bearer token in the HTTP client's default headers. It sends even when the device
// reports no network. Any thread may call it.
class UserProfileClient : public services::ServiceClient {
 public:
  UserProfileClient(std::string baseUrl, std::shared_ptr<net::HttpClient> httpClient);

  Task<LogoutReply> LogoutAsync(std::stop_token stop = {}) const;
  Task<LoginReply> GetUserProfileAsync(const GetUserProfileWhereInput& body, std::stop_token stop = {}) const;
  Task<LoginReply> UpdatePasswordAuthInfoAsync(const EditUserProfileArgs& body, std::stop_token stop = {}) const;
  Task<InspectResult> InspectAsync(const InspectArgs& body, std::stop_token stop = {}) const;
  Task<UserProfile> BindAsync(const BindArgs& body, std::stop_token stop = {}) const;
  Task<InspectResult> InspectWithGooglePlayAsync(const GooglePlayLoginArgs& body, std::stop_token stop = {}) const;
  Task<InspectResult> InspectWithAppleIdAsync(const AppleLogin& body, std::stop_token stop = {}) const;
  Task<GooglePlayProfile> BindingWithGooglePlayAsync(const GooglePlayLoginArgs& body, std::stop_token stop = {}) const;
  Task<AppleProfile> BindingWithAppleIdAsync(const AppleLogin& body, std::stop_token stop = {}) const;
};

}  // namespace quillmoor::accounts
