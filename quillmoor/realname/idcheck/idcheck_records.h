/*
 * These records are the JSON contract with the identity-check service. Beside each struct stands a
 * JsonFields function, chosen by its Tag, that ties the member names on the wire to the C++
 * members and states which may be missing. Request strings are optional and marked NotNull, so an
 * unset one is left out of the body. The identity records inside replies mark nearly all their
 * fields Required, so an incomplete identity makes the whole reply unreadable. A change to a
 * quoted name, or to an enumerator, changes what is sent and accepted.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "quillmoor/platform/base/enum_names.h"
#include "quillmoor/platform/json/fields.h"
#include "quillmoor/platform/json/value.h"

// What the identity-check service is sent and answers. Plain data. Dates are Unix seconds.

namespace quillmoor::realname {

// Travels as the enumerator's name, so the spelling here is the spelling on the wire. A reply with
// another name, such as "MAYBE", cannot be read at all; it does not turn into UNKNOWN.
enum class ValidateStatus { UNKNOWN, PASS, REJECT, PENDING, PERMISSIVE };
// Names are known only for the enumerators listed here, so a new one must be added to both lines.
BOOST_DESCRIBE_ENUM(ValidateStatus, UNKNOWN, PASS, REJECT, PENDING, PERMISSIVE)
constexpr void JsonByName(Tag<ValidateStatus>) {}

// Sent by name as well, for example "SessionEnd". UNKNOWN is what goes out when the caller sets no
// type.
enum class EventType { UNKNOWN, SessionBegin, SessionEnd };
BOOST_DESCRIBE_ENUM(EventType, UNKNOWN, SessionBegin, SessionEnd)
constexpr void JsonByName(Tag<EventType>) {}

// The identity that ValidateResponse and GetIdentityResponse carry. The defaults matter only for a
// record made in code, because a reply must supply every named field.
struct UserIdentity {
  std::string Name;
  std::string Gender;
  // Signed, so that birthdays before 1970 fit as negative numbers.
  std::int64_t Birthday = 0;
  std::string Province;
  std::string City;
  ValidateStatus Status = ValidateStatus::UNKNOWN;
  int Changes = 0;
  // Takes the members of the reply that have no field here: "level":3 ends up as an entry of this
  // object.
  json::Object AdditionalProperties;
};
constexpr auto JsonFields(Tag<UserIdentity>) {
  using T = UserIdentity;
  // A required field must be there and must not be null. Without "city", or with "city":null, the
  // whole reply fails to parse, not just the user.
  return Fields(Field("name", &T::Name).Required(), Field("gender", &T::Gender).Required(),
                Field("birthday", &T::Birthday).Required(), Field("province", &T::Province).Required(),
                Field("city", &T::City).Required(), Field("status", &T::Status).Required(),
                Field("changes", &T::Changes).Required(), OtherFields(&T::AdditionalProperties));
}

// With only Idcard set to "X1" the body is {"idcard":"X1","waitms":0}.
struct ValidateRequest {
  std::optional<std::string> Idcard;
  std::optional<std::string> Name;
  // How long the service may wait for its verdict.
  int Waitms = 0;
};
constexpr auto JsonFields(Tag<ValidateRequest>) {
  using T = ValidateRequest;
  return Fields(Field("idcard", &T::Idcard).NotNull(), Field("name", &T::Name).NotNull(), Field("waitms", &T::Waitms));
}

// Status and user are independent: a reply may leave out either. Code that cannot go on without
// the user should take it through RequireUser, which throws when it is absent.
struct ValidateResponse {
  ValidateStatus Status = ValidateStatus::UNKNOWN;
  std::optional<UserIdentity> User;
};
constexpr auto JsonFields(Tag<ValidateResponse>) {
  // Neither field is required, so a missing status stays UNKNOWN. A null status is still an error.
  return Fields(Field("status", &ValidateResponse::Status), Field("user", &ValidateResponse::User));
}

struct GetIdentityResponse {
  std::optional<UserIdentity> User;
};
constexpr auto JsonFields(Tag<GetIdentityResponse>) {
  return Fields(Field("user", &GetIdentityResponse::User));
}

// Tells the service that a session began or ended. The wire names are all lower case, "sessionid"
// and "deviceid", unlike those of the VN records.
struct NotifyUserSessionRequest {
  std::optional<std::string> Sessionid;
  EventType Type = EventType::UNKNOWN;
  std::optional<std::string> Deviceid;
};
constexpr auto JsonFields(Tag<NotifyUserSessionRequest>) {
  using T = NotifyUserSessionRequest;
  return Fields(Field("sessionid", &T::Sessionid).NotNull(), Field("type", &T::Type),
                Field("deviceid", &T::Deviceid).NotNull());
}

struct SessionHeartBeatRequest {
  // The mainland policy's heartbeat passes the player's uid here.
  std::optional<std::string> Sessionid;
  std::optional<std::string> Deviceid;
};
constexpr auto JsonFields(Tag<SessionHeartBeatRequest>) {
  using T = SessionHeartBeatRequest;
  return Fields(Field("sessionid", &T::Sessionid).NotNull(), Field("deviceid", &T::Deviceid).NotNull());
}

struct GetPurchasedAmountResponse {
  // Yuan spent so far this month.
  float Amount = 0;
};
// The answer is in yuan and in single precision: 12.5 is exact, but an amount such as 0.1 is only
// the nearest float.
constexpr auto JsonFields(Tag<GetPurchasedAmountResponse>) {
  return Fields(Field("amount", &GetPurchasedAmountResponse::Amount));
}

struct ChangePurchasedAmountRequest {
  // In hundredths of a yuan, unlike the amount in the response above: 1250 stands for 12.5 yuan.
  std::int64_t Amount = 0;
};
constexpr auto JsonFields(Tag<ChangePurchasedAmountRequest>) {
  return Fields(Field("amount", &ChangePurchasedAmountRequest::Amount));
}

struct GameTimeReportRequest {
  // The length of one stretch of play, not a running total, since the service sums the reports.
  std::int64_t Seconds = 0;
  std::optional<std::string> Country;
};
constexpr auto JsonFields(Tag<GameTimeReportRequest>) {
  using T = GameTimeReportRequest;
  return Fields(Field("seconds", &T::Seconds), Field("country", &T::Country).NotNull());
}

struct GetGameTimeRequest {
  // Has to match the country given in the reports whose time is wanted, as "VN" does for the
  // Vietnamese player.
  std::optional<std::string> Country;
};
constexpr auto JsonFields(Tag<GetGameTimeRequest>) {
  return Fields(Field("country", &GetGameTimeRequest::Country).NotNull());
}

struct GetGameTimeResponse {
  // Played so far today.
  std::int64_t Seconds = 0;
};
constexpr auto JsonFields(Tag<GetGameTimeResponse>) {
  return Fields(Field("seconds", &GetGameTimeResponse::Seconds));
}

// The Vietnamese counterpart of UserIdentity. It repeats what ValidateVNRequest sent and adds the
// registration time and the IP address. It carries no status of its own; that stands only beside
// it in ValidateVNResponse.
struct VNUserIdentity {
  std::string UserName;
  std::string FullName;
  std::string Address;
  std::string Email;
  std::string PhoneNumber;
  std::string IdentifyNumber;
  std::int64_t Birthday = 0;
  std::string DeviceRegister;
  // The one named field that a reply may leave out; it is then 0.
  std::int64_t AgreeTermTime = 0;
  std::int64_t RegistrationTime = 0;
  std::string Ip;
  json::Object AdditionalProperties;
};
constexpr auto JsonFields(Tag<VNUserIdentity>) {
  using T = VNUserIdentity;
  // The wire names are in camel case here, and they are matched as written.
  return Fields(Field("userName", &T::UserName).Required(), Field("fullName", &T::FullName).Required(),
                Field("address", &T::Address).Required(), Field("email", &T::Email).Required(),
                Field("phoneNumber", &T::PhoneNumber).Required(),
                Field("identifyNumber", &T::IdentifyNumber).Required(), Field("birthday", &T::Birthday).Required(),
                Field("deviceRegister", &T::DeviceRegister).Required(), Field("agreeTermTime", &T::AgreeTermTime),
                Field("registrationTime", &T::RegistrationTime).Required(), Field("ip", &T::Ip).Required(),
                OtherFields(&T::AdditionalProperties));
}

// Callers may fill this record by position, and seven of its members are strings, so a changed
// order would compile and send values under the wrong names.
struct ValidateVNRequest {
  std::optional<std::string> UserName;
  std::optional<std::string> FullName;
  std::optional<std::string> Address;
  std::optional<std::string> Email;
  std::optional<std::string> PhoneNumber;
  std::optional<std::string> IdentifyNumber;
  // Has no unset state: a birthday nobody filled in is sent as 0, which is the first moment of
  // 1970.
  std::int64_t Birthday = 0;
  // The device's name.
  std::optional<std::string> DeviceRegister;
  std::int64_t AgreeTermTime = 0;
};
constexpr auto JsonFields(Tag<ValidateVNRequest>) {
  using T = ValidateVNRequest;
  // The body lists its members in this order, which the client's test compares as text.
  return Fields(Field("userName", &T::UserName).NotNull(), Field("fullName", &T::FullName).NotNull(),
                Field("address", &T::Address).NotNull(), Field("email", &T::Email).NotNull(),
                Field("phoneNumber", &T::PhoneNumber).NotNull(), Field("identifyNumber", &T::IdentifyNumber).NotNull(),
                Field("birthday", &T::Birthday), Field("deviceRegister", &T::DeviceRegister).NotNull(),
                Field("agreeTermTime", &T::AgreeTermTime));
}

struct ValidateVNResponse {
  ValidateStatus Status = ValidateStatus::UNKNOWN;
  std::optional<VNUserIdentity> User;
};
constexpr auto JsonFields(Tag<ValidateVNResponse>) {
  return Fields(Field("status", &ValidateVNResponse::Status), Field("user", &ValidateVNResponse::User));
}

// May come without a user even when the call succeeds, so check before reading it.
struct GetIdentityVNResponse {
  std::optional<VNUserIdentity> User;
};
constexpr auto JsonFields(Tag<GetIdentityVNResponse>) {
  return Fields(Field("user", &GetIdentityVNResponse::User));
}

// One login as the service records it, with the device it was made from. Any of the strings left
// unset is missing from the body.
struct LoginHistoryVNRequest {
  std::optional<std::string> UserName;
  std::optional<std::string> DeviceId;
  std::optional<std::string> DeviceName;
  std::optional<std::string> Os;
};
constexpr auto JsonFields(Tag<LoginHistoryVNRequest>) {
  using T = LoginHistoryVNRequest;
  return Fields(Field("userName", &T::UserName).NotNull(), Field("deviceId", &T::DeviceId).NotNull(),
                Field("deviceName", &T::DeviceName).NotNull(), Field("os", &T::Os).NotNull());
}

}  // namespace quillmoor::realname
