#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "quillmoor/platform/json/fields.h"
#include "quillmoor/platform/json/value.h"

namespace quillmoor::host {

struct StudioBan {
  std::int64_t SecondsLeft = 0;
  std::string Reason;
};
constexpr auto JsonFields(Tag<StudioBan>) {
  return Fields(Field("secondsLeft", &StudioBan::SecondsLeft), Field("reason", &StudioBan::Reason));
}

// A password as the studio keeps it: a random salt and the SHA-256 of salt and password, in hexadecimal, never the
// password itself. An empty password is none.
struct KeptPassword {
  std::string Salt;
  std::string Digest;

  static KeptPassword Of(std::string_view password);
  bool IsSet() const { return !Digest.empty(); }
  bool Matches(std::string_view given) const;
};
constexpr auto JsonFields(Tag<KeptPassword>) {
  return Fields(Field("salt", &KeptPassword::Salt), Field("digest", &KeptPassword::Digest));
}

// One account. Whatever it lacks is empty.
struct StudioUser {
  std::int64_t Id = 0;
  std::int64_t CreatedAt = 0;
  std::string Phone;
  std::string Email;
  KeptPassword Password;
  // The player's id in each channel, by the login type's name: "Guest", "Google".
  std::map<std::string, std::string> Channels;
  std::optional<StudioBan> Ban;
  // Set while the account is on its way to deletion.
  std::string CancelDeactivationToken;

  json::Value Profile() const;
};
constexpr auto JsonFields(Tag<StudioUser>) {
  return Fields(Field("id", &StudioUser::Id), Field("createdAt", &StudioUser::CreatedAt),
                Field("phone", &StudioUser::Phone), Field("email", &StudioUser::Email),
                Field("password", &StudioUser::Password), Field("channels", &StudioUser::Channels),
                Field("ban", &StudioUser::Ban), Field("cancelDeactivationToken", &StudioUser::CancelDeactivationToken));
}

struct StudioSession {
  std::int64_t UserId = 0;
  // The channel that the player came through.
  std::string Channel;
};
constexpr auto JsonFields(Tag<StudioSession>) {
  return Fields(Field("userId", &StudioSession::UserId), Field("channel", &StudioSession::Channel));
}

// All that the account service remembers. It has no lock of its own.
struct AccountBook {
  StudioUser& NewUser();
  // By phone number or e-mail address.
  StudioUser* FindByAccount(std::string_view account);
  StudioUser* FindByChannel(const std::string& channel, std::string_view id);

  // Gives the bearer token.
  std::string OpenSession(StudioSession session);
  void EndSessionsOf(std::int64_t userId);

  // The new code replaces the account's last one.
  std::string IssueCode(const std::string& account);
  bool IsCode(const std::string& account, std::string_view code) const;
  // Like `IsCode`, but a right code is used up.
  bool SpendCode(const std::string& account, std::string_view code);

  std::int64_t FirstUserId = 10001;
  std::map<std::int64_t, StudioUser> Users;
  std::map<std::string, StudioSession> SessionsByToken;
  std::map<std::string, std::string> CodesByAccount;
  // By e-mail address: registrations and new passwords that wait for the link in a mail to be followed.
  std::map<std::string, std::string> PasswordsAwaitingLink;
  std::map<std::string, std::string> PhonesByOneKeyToken;
};
// What outlasts a run of the studio: codes and links are sent again.
constexpr auto JsonFields(Tag<AccountBook>) {
  return Fields(Field("firstUserId", &AccountBook::FirstUserId), Field("users", &AccountBook::Users),
                Field("sessions", &AccountBook::SessionsByToken));
}

}  // namespace quillmoor::host
