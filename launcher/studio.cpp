/*
 * Sets up the game's services with their first content and carries their state from one process to
 * the next in a single JSON file. The constructor fills in the defaults and then restores the
 * file, if there is one; Save takes a snapshot and writes it only when it differs from the text
 * last read or written. Introduce points the app's settings at this server, while ServeAlone gives
 * out addresses for another game and hooks the welcome to the login. Both ways of welcoming share
 * one guarded set of player ids.
 */
#include "launcher/studio.h"

#include <fmt/core.h>

#include "quillmoor/platform/base/date_time.h"
#include "quillmoor/platform/base/files.h"
#include "quillmoor/platform/json/json.h"
#include "quillmoor/platform/net/url.h"

namespace quillmoor::launcher {
namespace {

constexpr std::string_view kChatter[] = {
    "北门外有火光，像是斥候。",   "我的箭塔修好了，你的呢？",     "集市上石料便宜，要不要一起去？",
    "城东的麦田熟了，别忘了收。", "今晚记得上线，我们一起守城。",
};

// A set runs in ascending order, so the same players give the same list whatever order they came
// in, and Save sees no change.
std::vector<std::int64_t> ListOf(const std::set<std::int64_t>& ids) {
  return {ids.begin(), ids.end()};
}

}  // namespace

Studio::Studio(std::optional<std::filesystem::path> records) : _records(std::move(records)) {
  // The phone may still hold the files of an earlier studio's players.
  Accounts.NumberUsersFrom(Instant::UtcNow().ToUnixMilliseconds());
  GiftCodes.AddCode(kGiftCode, "100 gold");
  // Of the two announcements below, the first has no end and the second ended in 2020, so there is
  // one of each sort.
  Content.Configuration.Set(json::Object{{"season", "Winter siege"}});
  Content.Announcements.Set(json::Parse(R"([
      {"title": "北门已经开放", "availableSince": "2020-01-01T00:00:00Z"},
      {"title": "封闭测试", "availableSince": "2020-01-01T00:00:00Z", "availableUntil": "2020-02-01T00:00:00Z"}])"));
  Chat.UseBroker(Broker);
  Chat.AddProfile(kFriend, "阿岚");
  // The text is kept in _saved before it is restored, so that a Save without changes leaves the
  // file alone.
  if (_records && FileExists(*_records)) Restore(_saved = ReadFileText(*_records));
}

void Studio::Save() {
  if (!_records) return;
  auto snapshot = Snapshot();
  if (snapshot == _saved) return;
  ReplaceFile(*_records, snapshot);
  // Set only after the file is replaced: if that throws, the next Save still sees a difference and
  // tries again.
  _saved = std::move(snapshot);
}

std::string Studio::Snapshot() const {
  return json::Value(json::Object{{"accounts", Accounts.Snapshot()},
                                  {"mail", Mail.Snapshot()},
                                  {"chat", Chat.Snapshot()},
                                  {"giftCodes", GiftCodes.Snapshot()},
                                  {"identities", Idcheck.Snapshot()},
                                  {"welcomed", json::ToValue(_welcomed->With(ListOf))},
                                  {"chatter", json::ToValue(_chatter)}})
      .ToIndentedString();
}

void Studio::Restore(const std::string& snapshot) try {
  const auto kept = json::Parse(snapshot);
  Accounts.Restore(kept["accounts"]);
  Mail.Restore(kept["mail"]);
  Chat.Restore(kept["chat"]);
  GiftCodes.Restore(kept["giftCodes"]);
  Idcheck.Restore(kept["identities"]);
  const auto welcomed = json::FromValue<std::vector<std::int64_t>>(kept["welcomed"]);
  _welcomed->Set({welcomed.begin(), welcomed.end()});
  // Records from before the friend's place was kept have none.
  if (!kept["chatter"].IsNull()) _chatter = json::FromValue<std::map<std::int64_t, std::size_t>>(kept["chatter"]);
} catch (const Error&) {
  // Called only when there is a file of records, so _records holds a path here. Any Error on the
  // way, from the parsing or from a service, becomes this one, and the constructor fails with it.
  throw Error(ErrorKind::InvalidData, _records->string() + " is damaged; delete it to start afresh");
}

void Studio::Introduce(kit::Settings& settings) {
  Server.Impersonate(net::Url::Parse(kEndpoint).Host());
  settings.PinnedServiceDomain = "quillmoor.test";
  settings.TrustedRootCertHashes = {Server.Authority().Thumbprint()};
  settings.ContentServerHost = kEndpoint;
  settings.AccountsSite = "https://accounts.quillmoor.test";
  settings.BrokerPort = Broker.Port();
}

void Studio::Welcome(std::int64_t userId) {
  Welcome(*_welcomed, Mail, Chat, userId);
}

void Studio::Welcome(Welcomed& welcomed, host::MailService& mail, host::ChatService& chat, std::int64_t userId) {
  // Looking up and noting the id is a single step under the guard, so of two threads with the same
  // new player only one goes on.
  if (!welcomed.With([userId](std::set<std::int64_t>& ids) { return ids.insert(userId).second; })) return;
  mail.Send(userId, {.Title = "Supplies", .Content = "For your first walls.", .Attachments = {{"stone", 50}}});
  chat.AddProfile(userId, "新城主");
  chat.MakeFriends(userId, kFriend);
  chat.Send(kFriend, userId, "欢迎来到羽原！今晚敌人从北门来，记得先修城墙。");
}

std::vector<std::string> Studio::ServeAlone() {
  Accounts.OnAdmitted.Add([welcomed = _welcomed, &mail = Mail, &chat = Chat](std::int64_t userId) {
    Welcome(*welcomed, mail, chat, userId);
  });
  // The server speaks HTTP and HTTPS on one port; the game has no reason to trust its certificates, so plain HTTP.
  return {"Endpoint: " + Server.Url(), fmt::format("Broker: 127.0.0.1:{}", Broker.Port()),
          "Accounts site: " + Server.Url()};
}

void Studio::Chatter(std::int64_t userId) {
  // A new player's count starts at 0. After 7 lines the next index is 7 % 5 = 2, the third line,
  // and the count becomes 8.
  Chat.Send(kFriend, userId, std::string(kChatter[_chatter[userId]++ % std::size(kChatter)]));
}

void Studio::SetTime(Instant now) {
  // Rounded up to whole milliseconds, so the lead is never shorter than the difference: 1.2 ms
  // becomes 2 ms.
  Content.ClockLead.Set(std::chrono::ceil<std::chrono::milliseconds>(now - Instant::UtcNow()));
}

}  // namespace quillmoor::launcher
