#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "quillmoor/accounts/api/account_replies.h"
#include "quillmoor/platform/base/date_time.h"
#include "quillmoor/platform/json/fields.h"

// Who is logged in, and how. Plain values.

namespace quillmoor::accounts {

// Callers use this spelling: keep it.
BOOST_DEFINE_ENUM_CLASS(LoginStatus, UnLogin, LoggedIn, Logining, RegisteSuccess, Registing, ChangeAccountBind, Banned,
                        Invalid)

enum class LoginPlaneType { PhoneOrEmail, EmailOnly };
enum class RegisterPlaneType { Phone, Email };

// Throws an InvalidData error when the reply has none.
const UserProfile& ProfileOf(const LoginReply& reply);

struct User {
  // Plain builders, which throw like `ProfileOf`. Whether the user registered on this device, and so counts as new
  // once, the account state decides as it takes the user in.
  static User From(const LoginReply& loginReply);
  static User From(const UserProfile& userProfile, const std::optional<Player>& player,
                   const std::optional<accounts::LegacyGateway>& legacyGateway = {});

  std::int64_t Id = 0;
  Instant CreatedAt;
  std::optional<std::string> AccountName;
  std::optional<std::string> Email;
  std::optional<std::string> Phone;
  bool IsEmailValidated = false;
  std::optional<GooglePlayProfile> GooglePlay;
  std::optional<AppleProfile> Apple;
  AppleGameCenterProfile AppleGameCenter;
  std::optional<accounts::NativeUserInfo> NativeUserInfo;
  std::optional<accounts::LegacyGateway> LegacyGateway;
  std::int64_t PlayerId = 0;
  bool BetaAccess = false;
  bool Banned = false;
  // In seconds; -1 when the service did not say.
  std::int64_t RemainingBanTime = 0;
  bool IsNewUser = false;
};
constexpr auto JsonFields(Tag<User>) {
  return Fields(Field("Id", &User::Id), Field("CreatedAt", &User::CreatedAt), Field("AccountName", &User::AccountName),
                Field("Email", &User::Email), Field("Phone", &User::Phone),
                Field("IsEmailValidated", &User::IsEmailValidated), Field("GooglePlay", &User::GooglePlay),
                Field("Apple", &User::Apple), Field("AppleGameCenter", &User::AppleGameCenter),
                Field("NativeUserInfo", &User::NativeUserInfo), Field("LegacyGateway", &User::LegacyGateway),
                Field("PlayerId", &User::PlayerId), Field("BetaAccess", &User::BetaAccess),
                Field("Banned", &User::Banned), Field("RemainingBanTime", &User::RemainingBanTime),
                Field("IsNewUser", &User::IsNewUser))
      .WriteNulls();
}

struct Session {
  static Session From(const SessionInfoLite& sessionInfo);

  // The bearer token. Never log it.
  std::optional<std::string> Token;
  // A UTC reading.
  DateTime Expire;
  kit::UniversalSdkType LoginBy{};
};
constexpr auto JsonFields(Tag<Session>) {
  return Fields(Field("Token", &Session::Token), Field("Expire", &Session::Expire), Field("LoginBy", &Session::LoginBy))
      .WriteNulls();
}

struct GrantInfo {
  kit::UniversalSdkType LoginBy{};
  std::optional<std::string> OpenId;
};

// The login window's settings.
struct SdkLoginView {
  accounts::LoginPlaneType LoginPlaneType{};
  accounts::RegisterPlaneType RegisterPlaneType{};
  // Whether the window may be closed without logging in.
  bool Closable = true;
  // As typed for the last password login.
  std::optional<std::string> LastLoginAccount;
};

struct SdkState {
  std::string UniqueId;
  LoginStatus Status = LoginStatus::UnLogin;
  kit::UniversalSdkType CurrentLoginType{};
  // Both are empty after a logout.
  accounts::User User;
  accounts::Session Session;
  SdkLoginView View;
};

}  // namespace quillmoor::accounts
