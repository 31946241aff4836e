#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "host/studio/account_service.h"
#include "host/studio/content_service.h"
#include "quillmoor/platform/base/date_time.h"
#include "quillmoor/platform/json/fields.h"

namespace quillmoor::host {

// Everything below /Idcheck/, for the player whom the bearer token names. Days and months follow the content service's
// clock. Any thread may call it.
//
// A resident number passes when it has 18 characters of which the 7th to 14th are a date, the birthday. A Vietnamese
// form passes when it has a name. Purchases are reported in hundredths of a yuan.
class IdcheckService {
 public:
  struct Player {
    // As they are sent; null until the player is verified.
    json::Value Identity;
    json::Value VietnamIdentity;

    // By the month in China, "2025-03", and by the day in Vietnam, "2025-03-07".
    std::map<std::string, std::int64_t> FenSpent;
    std::map<std::string, std::int64_t> SecondsPlayed;

    std::set<std::string> OpenSessions;
    json::Array Logins;
  };

  IdcheckService(StudioServer& server, const AccountService& accounts, const ContentService& content);

  // Birthdays are Unix seconds, and the status is a verdict's name.
  void SetIdentity(std::int64_t userId, std::int64_t birthday, std::string_view status = "PASS");
  void SetVietnamIdentity(std::int64_t userId, std::int64_t birthday);
  void SetFenSpentThisMonth(std::int64_t userId, std::int64_t fen);

  Player PlayerOf(std::int64_t userId) const;

  // The players but their open sessions, which `Restore` puts in place of those that the service has.
  json::Value Snapshot() const;
  void Restore(const json::Value& snapshot);
  std::int64_t SecondsPlayedToday(std::int64_t userId) const { return PlayerOf(userId).SecondsPlayed[Today()]; }

 private:
  StudioReply ValidateVietnamese(Player& player, const json::Value& form) const;

  Instant Now() const;
  std::string ThisMonth() const;
  std::string Today() const;

  const ContentService& _content;
  mutable Mutex _mutex;
  std::map<std::int64_t, Player> _players QM_GUARDED_BY(_mutex);
};

constexpr auto JsonFields(Tag<IdcheckService::Player>) {
  using Player = IdcheckService::Player;
  return Fields(Field("identity", &Player::Identity), Field("vietnamIdentity", &Player::VietnamIdentity),
                Field("fenSpent", &Player::FenSpent), Field("secondsPlayed", &Player::SecondsPlayed),
                Field("logins", &Player::Logins));
}

}  // namespace quillmoor::host
