#include "host/studio/idcheck_service.h"

#include <functional>

#include "quillmoor/platform/base/numbers.h"
#include "quillmoor/platform/json/json.h"

namespace quillmoor::host {
namespace {

using Player = IdcheckService::Player;
using Operation = std::function<StudioReply(Player& player, const json::Value& body)>;

constexpr int kNotFound = 2;
constexpr std::chrono::hours kChina{8};
constexpr std::chrono::hours kVietnam{7};

json::Value Identity(std::string_view name, bool isMale, std::int64_t birthday, std::string_view status) {
  return json::Object{{"name", name},         {"gender", isMale ? "男" : "女"},
                      {"birthday", birthday}, {"province", "北京"},
                      {"city", "北京"},       {"status", status},
                      {"changes", 0}};
}

json::Value VietnamIdentity(const json::Value& form, std::int64_t now) {
  json::Object identity{{"birthday", form["birthday"]}, {"registrationTime", now}, {"ip", "127.0.0.1"}};
  for (const char* key :
       {"userName", "fullName", "address", "email", "phoneNumber", "identifyNumber", "deviceRegister"}) {
    identity.Set(key, form[key].Text());
  }
  if (const auto* agreed = form.Find("agreeTermTime")) identity.Set("agreeTermTime", *agreed);
  return identity;
}

std::optional<Instant> BirthdayIn(std::string_view residentNumber) {
  if (residentNumber.size() != 18) return std::nullopt;
  const auto date = TryParseInteger<int>(residentNumber.substr(6, 8)).value_or(0);
  const int year = date / 10000, month = date / 100 % 100, day = date % 100;
  return IsValidDate(year, month, day) ? std::optional(Instant(DateTime(year, month, day), kChina)) : std::nullopt;
}

StudioReply Passed(const json::Value& identity) {
  return StudioReply::Json(json::Object{{"status", "PASS"}, {"user", identity}});
}

StudioReply Rejected() {
  return StudioReply::Json(json::Object{{"status", "REJECT"}});
}

StudioReply Validate(Player& player, const json::Value& body) {
  const auto number = body["idcard"].Text();
  const auto birthday = BirthdayIn(number);
  if (!birthday) return Rejected();
  player.Identity = Identity(body["name"].Text(), number[16] % 2 == 1, birthday->ToUnixSeconds(), "PASS");
  return Passed(player.Identity);
}

Operation LookUp(json::Value Player::* identity) {
  return [identity](Player& player, const json::Value&) {
    return (player.*identity).IsNull() ? StudioReply::ServiceError(kNotFound, "none", 404)
                                       : StudioReply::Json(json::Object{{"user", player.*identity}});
  };
}

// An operation without a reply record.
Operation Note(std::function<void(Player&, const json::Value&)> change) {
  return [change = std::move(change)](Player& player, const json::Value& body) {
    change(player, body);
    return StudioReply{};
  };
}

void TrackSession(Player& player, const json::Value& body) {
  const auto session = body["sessionid"].Text();
  if (body["type"].Text() == "SessionEnd") {
    player.OpenSessions.erase(session);
  } else {
    player.OpenSessions.insert(session);
  }
}

}  // namespace

IdcheckService::IdcheckService(StudioServer& server, const AccountService& accounts, const ContentService& content)
    : _content(content) {
  const auto add = [&](const std::string& name, Operation operation) {
    server.Post("/Idcheck/" + name, accounts.ForUser([this, operation](std::int64_t userId, const auto& request) {
      const Lock lock(_mutex);
      return operation(_players[userId], request.Json());
    }));
  };
  add("Validate", Validate);
  add("GetIdentity", LookUp(&Player::Identity));
  add("NotifyUserSession", Note(TrackSession));
  add("SessionHeartBeat", Note(TrackSession));
  add("GetPurchasedAmount", [this](Player& player, const json::Value&) {
    return StudioReply::Json(json::Object{{"amount", static_cast<double>(player.FenSpent[ThisMonth()]) / 100}});
  });
  add("ChangePurchasedAmount", Note([this](Player& player, const json::Value& body) {
        player.FenSpent[ThisMonth()] += body["amount"].AsInt64();
      }));

  add("ValidateVN", std::bind_front(&IdcheckService::ValidateVietnamese, this));
  add("GetIdentityVN", LookUp(&Player::VietnamIdentity));
  add("LoginHistoryVN", Note([](Player& player, const json::Value& body) { player.Logins.push_back(body); }));
  add("GetGameTime", [this](Player& player, const json::Value&) {
    return StudioReply::Json(json::Object{{"seconds", player.SecondsPlayed[Today()]}});
  });
  add("GameTimeReport", Note([this](Player& player, const json::Value& body) {
        player.SecondsPlayed[Today()] += body["seconds"].AsInt64();
      }));
}

void IdcheckService::SetIdentity(std::int64_t userId, std::int64_t birthday, std::string_view status) {
  const Lock lock(_mutex);
  _players[userId].Identity = Identity("张三", true, birthday, status);
}

void IdcheckService::SetVietnamIdentity(std::int64_t userId, std::int64_t birthday) {
  const json::Object form{{"fullName", "Nguyễn Văn An"}, {"identifyNumber", "001200000001"}, {"birthday", birthday}};
  const Lock lock(_mutex);
  _players[userId].VietnamIdentity = VietnamIdentity(form, Now().ToUnixSeconds());
}

void IdcheckService::SetFenSpentThisMonth(std::int64_t userId, std::int64_t fen) {
  const Lock lock(_mutex);
  _players[userId].FenSpent[ThisMonth()] = fen;
}

Player IdcheckService::PlayerOf(std::int64_t userId) const {
  const Lock lock(_mutex);
  return _players.contains(userId) ? _players.at(userId) : Player{};
}

StudioReply IdcheckService::ValidateVietnamese(Player& player, const json::Value& form) const {
  if (form["fullName"].Text().empty() || !form["birthday"].IsNumber()) return Rejected();
  player.VietnamIdentity = VietnamIdentity(form, Now().ToUnixSeconds());
  return Passed(player.VietnamIdentity);
}

Instant IdcheckService::Now() const {
  return Instant::UtcNow() + _content.ClockLead.Get();
}

std::string IdcheckService::ThisMonth() const {
  return Now().ToOffset(kChina).Reading().Format("yyyy-MM");
}

std::string IdcheckService::Today() const {
  return Now().ToOffset(kVietnam).Reading().Format("yyyy-MM-dd");
}

json::Value IdcheckService::Snapshot() const {
  const Lock lock(_mutex);
  return json::ToValue(_players);
}

void IdcheckService::Restore(const json::Value& snapshot) {
  auto players = json::FromValue<std::map<std::int64_t, Player>>(snapshot);
  const Lock lock(_mutex);
  _players = std::move(players);
}

}  // namespace quillmoor::host
