#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "quillmoor/platform/json/fields.h"
#include "quillmoor/realname/common/status.h"

// What flows between the real-name client, its policies and the forms. Plain data. Dates are Unix seconds.

namespace quillmoor::realname {

enum class DataFrom { Local, Channel, QuillmoorServer };

// A player's verified identity. Never log the identity number.
struct RealNameInfo {
  // The account's user id in decimal.
  std::optional<std::string> Uid;
  std::optional<std::string> Name;
  std::optional<std::string> Gender;
  std::optional<std::string> IdCardNumber;
  // 0 when unknown, which the rules read as an adult's.
  std::int64_t BirthDateUnixTime = 0;
  realname::DataFrom DataFrom = realname::DataFrom::Local;
  std::optional<std::string> Extra;
};

struct CheckRealNameStatusResult {
  std::optional<std::string> RawMessage;
  std::optional<std::string> LocalizationMessage;
};

struct SetRealNameResult {
  std::optional<realname::RealNameInfo> RealNameInfo;
  std::optional<std::string> LocalizationMessage;
  bool IsSkip = false;
};

// What the player entered in a form. A skip has nothing else.
struct LaunchSetRealNameViewResult {
  std::optional<std::string> Name;
  std::optional<std::string> IdCardNumber;
  std::optional<std::string> PhoneNumber;
  std::optional<std::string> Email;
  std::optional<std::string> Address;
  // "0" from the mainland form, "1" from the Vietnam form.
  std::optional<std::string> Type;
  std::optional<std::string> BirthDay;
  std::optional<std::string> BirthMonth;
  std::optional<std::string> BirthYear;
  std::optional<std::string> ApprovalDateDay;
  std::optional<std::string> ApprovalDateMonth;
  std::optional<std::string> ApprovalDateYear;
  std::optional<std::string> ApprovalAuthPlace;
  bool IsSkip = false;
};

// A form's input once it has passed the local check.
struct PreCheckRealNameInfoResult {
  std::optional<std::string> Name;
  std::optional<std::string> IdCardNumber;
  std::optional<std::string> PhoneNumber;
  std::optional<std::string> Email;
  std::optional<std::string> Address;
  std::optional<std::string> Type;
  std::int64_t BirthDateUnixTime = 0;
  std::int64_t ApprovalDateUnixTime = 0;
  std::optional<std::string> ApprovalAuthPlace;
};
constexpr auto JsonFields(Tag<PreCheckRealNameInfoResult>) {
  using T = PreCheckRealNameInfoResult;
  return Fields(Field("Name", &T::Name), Field("IdCardNumber", &T::IdCardNumber), Field("PhoneNumber", &T::PhoneNumber),
                Field("Email", &T::Email), Field("Address", &T::Address), Field("Type", &T::Type),
                Field("BirthDateUnixTime", &T::BirthDateUnixTime),
                Field("ApprovalDateUnixTime", &T::ApprovalDateUnixTime),
                Field("ApprovalAuthPlace", &T::ApprovalAuthPlace));
}

using CheckRealNameStatusError = StatusError;
using GetRealNameInfoError = StatusError;
using SetRealNameError = StatusError;
using LaunchSetRealNameViewError = StatusError;
using PreCheckRealNameInfoError = StatusError;

using RealNameStatus = services::Result<CheckRealNameStatusResult, CheckRealNameStatusError>;
using IdentityLookup = services::Result<RealNameInfo, GetRealNameInfoError>;
using Verification = services::Result<SetRealNameResult, SetRealNameError>;
using FormAnswer = services::Result<LaunchSetRealNameViewResult, LaunchSetRealNameViewError>;
using CheckedInput = services::Result<PreCheckRealNameInfoResult, PreCheckRealNameInfoError>;

}  // namespace quillmoor::realname
