/*
 * Declares the records that the account service's answers are read into, each followed by a
 * JsonFields overload that ties its members to JSON names. LoginReply gathers most of them, while
 * the binding calls return single profiles. A name missing from the JSON leaves the member at its
 * default, whereas a null for a member marked NotNull makes the read throw. A new member needs its
 * own Field, or it is neither read nor written.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "quillmoor/kit/config/login_types.h"
#include "quillmoor/platform/json/fields.h"

// What the account service answers. Plain values; times are Unix seconds. The saved session holds the identity records
// in this same form, so their JSON names bind stored data too.

namespace quillmoor::accounts {

struct SessionInfoLite {
  // May exceed 2^53, so it must not pass through a double. The reader also accepts it as text.
  std::int64_t Uid = 0;
  // The bearer token.
  std::optional<std::string> Token;
  std::int64_t Expire = 0;
};
constexpr auto JsonFields(Tag<SessionInfoLite>) {
  return Fields(Field("uid", &SessionInfoLite::Uid).NotNull(), Field("token", &SessionInfoLite::Token),
                Field("expire", &SessionInfoLite::Expire).NotNull());
}

struct AppleGameCenterProfile {
  std::optional<std::string> PlayerId;
  // The JSON name is teamPlayId, without the r. Correcting it would lose the value in answers and
  // in saved sessions.
  std::optional<std::string> TeamPlayerId;
};
// Both members may be absent, but an explicit null is refused even though they are optionals.
constexpr auto JsonFields(Tag<AppleGameCenterProfile>) {
  return Fields(Field("playerId", &AppleGameCenterProfile::PlayerId).NotNull(),
                Field("teamPlayId", &AppleGameCenterProfile::TeamPlayerId).NotNull());
}

// Serves both as a part of UserProfile and as the whole answer to BindingWithGooglePlayAsync.
struct GooglePlayProfile {
  std::optional<std::string> OpenId;
};
constexpr auto JsonFields(Tag<GooglePlayProfile>) {
  return Fields(Field("openId", &GooglePlayProfile::OpenId));
}

// Like GooglePlayProfile, also a whole answer, to BindingWithAppleIdAsync.
struct AppleProfile {
  std::optional<std::string> Sub;
};
constexpr auto JsonFields(Tag<AppleProfile>) {
  return Fields(Field("sub", &AppleProfile::Sub));
}

struct BilibiliProfile {
  std::optional<std::string> OpenId;
  std::optional<std::string> Username;
};
constexpr auto JsonFields(Tag<BilibiliProfile>) {
  return Fields(Field("openId", &BilibiliProfile::OpenId), Field("username", &BilibiliProfile::Username));
}

struct ZuvezUveProfile {
  std::optional<std::string> ZuvezUveUid;
  std::optional<std::string> ChannelUid;
  // Stays 0 when the answer leaves it out, so 0 cannot be told from a missing value.
  std::int64_t BoundUid = 0;
  std::optional<std::string> BoundDistroId;
};
constexpr auto JsonFields(Tag<ZuvezUveProfile>) {
  return Fields(Field("zuvezUveUid", &ZuvezUveProfile::ZuvezUveUid), Field("channelUid", &ZuvezUveProfile::ChannelUid),
                Field("boundUid", &ZuvezUveProfile::BoundUid).NotNull(),
                Field("boundDistroId", &ZuvezUveProfile::BoundDistroId));
}

struct UserProfile {
  // Held directly, unlike the optional profiles below, so only its own members show whether there
  // is an identity. A null for the whole object is accepted.
  AppleGameCenterProfile AppleGameCenter;
  std::int64_t Id = 0;
  std::int64_t CreatedAt = 0;
  // Stays 0 when the answer names no time.
  std::int64_t DeactivatedAt = 0;
  std::optional<std::string> AccountName;
  std::optional<std::string> Email;
  std::optional<std::string> Phone;
  bool IsEmailValidated = false;
  // This and the three profiles after it are empty when the answer brings no such identity, so
  // test them before reading.
  std::optional<GooglePlayProfile> GooglePlay;
  std::optional<AppleProfile> Apple;
  std::optional<BilibiliProfile> Bilibili;
  std::optional<ZuvezUveProfile> ZuvezUve;
};
constexpr auto JsonFields(Tag<UserProfile>) {
  return Fields(Field("appleGameCenter", &UserProfile::AppleGameCenter), Field("id", &UserProfile::Id).NotNull(),
                Field("createdAt", &UserProfile::CreatedAt).NotNull(),
                Field("deactivatedAt", &UserProfile::DeactivatedAt).NotNull(),
                Field("accountName", &UserProfile::AccountName), Field("email", &UserProfile::Email),
                Field("phone", &UserProfile::Phone),
                Field("isEmailValidated", &UserProfile::IsEmailValidated).NotNull(),
                Field("googlePlay", &UserProfile::GooglePlay), Field("apple", &UserProfile::Apple),
                Field("bilibili", &UserProfile::Bilibili), Field("zuvezUve", &UserProfile::ZuvezUve));
}

// The player as the login channel knows them.
struct NativeUserInfo {
  // Travels as the channel's name, read in any case: "guest" gives Guest. A value without a name
  // travels as its number.
  kit::UniversalSdkType Type{};
  // Text even when the service sends a number: 7 is read as "7".
  std::optional<std::string> Id;
  std::optional<std::string> Name;
  std::optional<std::string> Extra;
};
constexpr auto JsonFields(Tag<NativeUserInfo>) {
  return Fields(Field("type", &NativeUserInfo::Type).NotNull(), Field("id", &NativeUserInfo::Id),
                Field("name", &NativeUserInfo::Name), Field("extra", &NativeUserInfo::Extra));
}

struct Player {
  std::int64_t Id = 0;
  std::optional<std::string> Status;
  bool BetaAccess = false;
};
constexpr auto JsonFields(Tag<Player>) {
  return Fields(Field("id", &Player::Id).NotNull(), Field("status", &Player::Status),
                Field("betaAccess", &Player::BetaAccess).NotNull());
}

struct LegacyGateway {
  std::optional<std::string> Host;
  std::optional<std::string> Token;
};
constexpr auto JsonFields(Tag<LegacyGateway>) {
  return Fields(Field("host", &LegacyGateway::Host), Field("token", &LegacyGateway::Token));
}

// The answer to the logins, to registration by phone, and to reading or changing the profile. No
// part is sure to be present, so check each optional before use.
struct LoginReply {
  std::optional<SessionInfoLite> Session;
  std::optional<UserProfile> User;
  std::optional<NativeUserInfo> NativeUser;
  // The member has the same name as its type and hides it inside the struct, hence the accounts::
  // prefix. LegacyGateway below needs it for the same reason.
  std::optional<accounts::Player> Player;
  bool IsNewUser = false;
  std::optional<accounts::LegacyGateway> LegacyGateway;
};
constexpr auto JsonFields(Tag<LoginReply>) {
  return Fields(Field("session", &LoginReply::Session), Field("user", &LoginReply::User),
                Field("nativeUser", &LoginReply::NativeUser), Field("player", &LoginReply::Player),
                Field("isNewUser", &LoginReply::IsNewUser).NotNull(),
                Field("legacyGateway", &LoginReply::LegacyGateway));
}

// Carries nothing; the empty field list gives it the same form as the other records.
struct LogoutReply {};
constexpr auto JsonFields(Tag<LogoutReply>) {
  return Fields();
}

struct InspectResult {
  // The service's verdict on the channel identity.
  bool Ok = false;
};
// A missing ok reads as false, so an answer without a verdict counts as a refusal.
constexpr auto JsonFields(Tag<InspectResult>) {
  return Fields(Field("ok", &InspectResult::Ok).NotNull());
}

// Either member may be empty after a successful call.
struct GetFusionAuthTokenReply {
  std::optional<std::string> Model;
  std::optional<std::string> SchemeCode;
};
constexpr auto JsonFields(Tag<GetFusionAuthTokenReply>) {
  return Fields(Field("model", &GetFusionAuthTokenReply::Model),
                Field("schemeCode", &GetFusionAuthTokenReply::SchemeCode));
}

}  // namespace quillmoor::accounts
