#pragma once

#include <optional>
#include <string>
#include <vector>

#include "quillmoor/platform/base/enum_names.h"
#include "quillmoor/services/clients/announcement_client.h"
#include "quillmoor/services/results/failure.h"
#include "quillmoor/services/results/result.h"

// What the service core's operations yield. Plain values.

namespace quillmoor::services {

// What the server allows in this distro.
struct DistroSetting {
  bool AllowLogin = true;
  std::optional<std::string> LoginDenyMessage;
  bool AllowNewPlayer = true;
  std::optional<std::string> NewPlayerDenyMessage;
};

constexpr auto JsonFields(Tag<DistroSetting>) {
  return Fields(Field("allowLogin", &DistroSetting::AllowLogin).NotNull(),
                Field("loginDenyMessage", &DistroSetting::LoginDenyMessage).NotNull(),
                Field("allowNewPlayer", &DistroSetting::AllowNewPlayer).NotNull(),
                Field("newPlayerDenyMessage", &DistroSetting::NewPlayerDenyMessage).NotNull());
}

enum class FetchErrorKind { InternalError = 1, NetworkNotReachable = 2, JsonSerializationError = 3, UnknownError = 4 };
BOOST_DESCRIBE_ENUM(FetchErrorKind, InternalError, NetworkNotReachable, JsonSerializationError, UnknownError)

using FetchAnnouncementsErrorKind = FetchErrorKind;
using GetUtcDateTimeErrorKind = FetchErrorKind;
using FetchConfigurationsErrorKind = FetchErrorKind;

using FetchAnnouncementsResult = Result<std::vector<AnnouncementOpenAPIModel>, Failure<FetchAnnouncementsErrorKind>>;
using GetUtcDateTimeResult = Result<Instant, Failure<GetUtcDateTimeErrorKind>>;
template <class T>
using FetchConfigurationsResult = Result<T, Failure<FetchConfigurationsErrorKind>>;

struct GiftInfo {
  quillmoor::Guid Guid;
  std::string PayLoad;
};

struct ExchangeGiftCodeError {
  std::string ToString() const { return std::to_string(StatusCode) + ": " + Message; }

  // The service's code, 300 for an unknown failure, or 510 for a refused certificate.
  int StatusCode = 0;
  std::string Message;
};

using ExchangeGiftCodeResult = Result<GiftInfo, ExchangeGiftCodeError>;

}  // namespace quillmoor::services
