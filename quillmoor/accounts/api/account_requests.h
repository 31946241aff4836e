/*
 * Declares the request bodies of the two account clients, each with a JsonFields overload that
 * gives its JSON names. An empty optional is left out of the body, while a plain enum member is
 * written even at its default. Two login type enums occur, and the member's type decides the wire
 * form: kit::UniversalSdkType goes out as a name, UserAuthService::LoginType as a number.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "quillmoor/accounts/api/account_enums.h"
#include "quillmoor/kit/config/login_types.h"
#include "quillmoor/platform/json/fields.h"

// What is sent to the account service. Plain values.

namespace quillmoor::accounts {

// An account with its password, or a guest's or channel's credential.
struct LoginArgs {
  // Left unset, it goes out as "Unknown".
  kit::UniversalSdkType LoginType{};
  std::optional<std::string> Account;
  std::optional<std::string> Password;
  // Plain text to this record, even where it holds JSON itself, as a guest's
  // {"UniqueId":"d","guestId":""} does.
  std::optional<std::string> Credential;
};
constexpr auto JsonFields(Tag<LoginArgs>) {
  return Fields(Field("loginType", &LoginArgs::LoginType).NotNull(), Field("account", &LoginArgs::Account),
                Field("password", &LoginArgs::Password), Field("credential", &LoginArgs::Credential));
}

struct PasswordLogin {
  // OneKey goes out as 28 here but as "OneKey" in LoginArgs. Get the value from a kit type through
  // ToServiceLoginType, not by a cast.
  UserAuthService::LoginType LoginType{};
  std::optional<std::string> Account;
  std::optional<std::string> Password;
};
constexpr auto JsonFields(Tag<PasswordLogin>) {
  return Fields(Field("loginType", &PasswordLogin::LoginType).NotNull(), Field("account", &PasswordLogin::Account),
                Field("password", &PasswordLogin::Password));
}

// Callers fill these records by position, as in {kPhone, "old", code}. The members share one type,
// so changing their order would still compile and would send the values under the wrong names.
struct RegisterByPhoneArgs {
  std::optional<std::string> Phone;
  std::optional<std::string> Password;
  // The JSON name has an underscore here, while the same kind of code is "code" in VerifyCodeArgs
  // and "verificationCode" in DoubleCheckOption.
  std::optional<std::string> Verification_code;
};
constexpr auto JsonFields(Tag<RegisterByPhoneArgs>) {
  return Fields(Field("phone", &RegisterByPhoneArgs::Phone), Field("password", &RegisterByPhoneArgs::Password),
                Field("verification_code", &RegisterByPhoneArgs::Verification_code));
}

// Has no member for a code: an address is confirmed through a link instead.
struct RegisterByEmailArgs {
  std::optional<std::string> Email;
  std::optional<std::string> Password;
};
constexpr auto JsonFields(Tag<RegisterByEmailArgs>) {
  return Fields(Field("email", &RegisterByEmailArgs::Email), Field("password", &RegisterByEmailArgs::Password));
}

struct SendVerificationCodeArgs {
  // The default is 0, which is neither Email (1) nor Phone (2), so callers have to set it.
  VerificationKind Type{};
  std::optional<std::string> Account;
};
constexpr auto JsonFields(Tag<SendVerificationCodeArgs>) {
  return Fields(Field("type", &SendVerificationCodeArgs::Type).NotNull(),
                Field("account", &SendVerificationCodeArgs::Account));
}

struct VerifyCodeArgs {
  std::optional<std::string> Account;
  std::optional<std::string> Code;
};
constexpr auto JsonFields(Tag<VerifyCodeArgs>) {
  return Fields(Field("account", &VerifyCodeArgs::Account), Field("code", &VerifyCodeArgs::Code));
}

struct ResetPasswordByEmailArgs {
  std::optional<std::string> Email;
  // The new password. It replaces the old one only once the link sent to the address has been
  // followed.
  std::optional<std::string> Password;
};
constexpr auto JsonFields(Tag<ResetPasswordByEmailArgs>) {
  return Fields(Field("email", &ResetPasswordByEmailArgs::Email),
                Field("password", &ResetPasswordByEmailArgs::Password));
}

struct ResetPasswordByPhoneArgs {
  std::optional<std::string> Phone;
  std::optional<std::string> Password;
  // Must be a code that has not been spent: one already used to register is refused.
  std::optional<std::string> Code;
};
constexpr auto JsonFields(Tag<ResetPasswordByPhoneArgs>) {
  return Fields(Field("phone", &ResetPasswordByPhoneArgs::Phone),
                Field("password", &ResetPasswordByPhoneArgs::Password), Field("code", &ResetPasswordByPhoneArgs::Code));
}

// Also read from the channel agent's login answer, as AppleLogin is.
struct GooglePlayLoginArgs {
  std::optional<std::string> Token;
  std::optional<std::string> Uid;
  std::optional<std::string> Email;
};
// These names bind the agent's answer as well as the requests for login, inspection and binding,
// so a change to one affects them all.
constexpr auto JsonFields(Tag<GooglePlayLoginArgs>) {
  return Fields(Field("token", &GooglePlayLoginArgs::Token), Field("uid", &GooglePlayLoginArgs::Uid),
                Field("email", &GooglePlayLoginArgs::Email));
}

struct AppleLogin {
  std::optional<std::string> IdentityToken;
};
constexpr auto JsonFields(Tag<AppleLogin>) {
  return Fields(Field("identityToken", &AppleLogin::IdentityToken));
}

struct CancelDeactivationRequestArgs {
  // Comes from the error details of a refused login, where it is named cancelDeactivationToken.
  std::optional<std::string> DeactivationToken;
};
constexpr auto JsonFields(Tag<CancelDeactivationRequestArgs>) {
  return Fields(Field("deactivationToken", &CancelDeactivationRequestArgs::DeactivationToken));
}

struct GetFusionAuthTokenArgs {
  std::optional<std::string> PackageName;
  std::optional<std::string> BundleId;
  std::optional<std::string> Platform;
};
// Platform is Required: writing the record throws while it is empty. The other two are simply left
// out.
constexpr auto JsonFields(Tag<GetFusionAuthTokenArgs>) {
  return Fields(Field("packageName", &GetFusionAuthTokenArgs::PackageName),
                Field("bundleId", &GetFusionAuthTokenArgs::BundleId),
                Field("platform", &GetFusionAuthTokenArgs::Platform).Required());
}

struct GetUserProfileWhereInput {
  // Phone and a nameless 7 are written as ["Phone",7].
  std::optional<std::vector<kit::UniversalSdkType>> GrantTypes;
};
constexpr auto JsonFields(Tag<GetUserProfileWhereInput>) {
  return Fields(Field("grantTypes", &GetUserProfileWhereInput::GrantTypes));
}

// Fill only what should change, since the rest is left out of the body. Binding a phone sets Phone
// alone.
struct PasswordAuthUpdateInput {
  std::optional<std::string> Phone;
  std::optional<std::string> Email;
  std::optional<std::string> Password;
};
constexpr auto JsonFields(Tag<PasswordAuthUpdateInput>) {
  return Fields(Field("phone", &PasswordAuthUpdateInput::Phone), Field("email", &PasswordAuthUpdateInput::Email),
                Field("password", &PasswordAuthUpdateInput::Password));
}

// Proves that a change comes from the owner.
struct DoubleCheckOption {
  // The account's present password, checked apart from the code: a wrong one is refused even when
  // the code is right.
  std::optional<std::string> Password;
  // Not an optional, so it goes out as 0 when the caller leaves it unset.
  UserAuthService::LoginType VerificationBy{};
  std::optional<std::string> VerificationCode;
};
constexpr auto JsonFields(Tag<DoubleCheckOption>) {
  return Fields(Field("password", &DoubleCheckOption::Password),
                Field("verificationBy", &DoubleCheckOption::VerificationBy).NotNull(),
                Field("verificationCode", &DoubleCheckOption::VerificationCode));
}

// Both parts can hold a password. The one in UpdateInput belongs to the change, the one in
// DoubleCheck proves the owner.
struct EditUserProfileArgs {
  std::optional<PasswordAuthUpdateInput> UpdateInput;
  std::optional<DoubleCheckOption> DoubleCheck;
};
constexpr auto JsonFields(Tag<EditUserProfileArgs>) {
  return Fields(Field("updateInput", &EditUserProfileArgs::UpdateInput),
                Field("doubleCheck", &EditUserProfileArgs::DoubleCheck));
}

// Asks whether an identity could be bound, without binding it.
struct InspectArgs {
  kit::UniversalSdkType InspectType{};
  std::optional<std::string> Credential;
};
constexpr auto JsonFields(Tag<InspectArgs>) {
  return Fields(Field("inspectType", &InspectArgs::InspectType).NotNull(),
                Field("credential", &InspectArgs::Credential));
}

// Has the same shape as InspectArgs but another JSON name for the type, so one cannot stand in for
// the other.
struct BindArgs {
  kit::UniversalSdkType BindType{};
  std::optional<std::string> Credential;
};
constexpr auto JsonFields(Tag<BindArgs>) {
  return Fields(Field("bindType", &BindArgs::BindType).NotNull(), Field("credential", &BindArgs::Credential));
}

}  // namespace quillmoor::accounts
