#include "launcher/studio.h"

#include "quillmoor/platform/base/date_time.h"
#include "quillmoor/platform/net/url.h"

namespace quillmoor::launcher {

Studio::Studio() {
  // The phone may still hold the files of an earlier studio's players.
  Accounts.NumberUsersFrom(Instant::UtcNow().ToUnixMilliseconds());
  GiftCodes.AddCode(kGiftCode, "100 gold");
  Content.Configuration.Set(json::Object{{"season", "Winter siege"}});
  Content.Announcements.Set(json::Parse(R"([
      {"title": "The north gate is open", "availableSince": "2020-01-01T00:00:00Z"},
      {"title": "Closed beta", "availableSince": "2020-01-01T00:00:00Z", "availableUntil": "2020-02-01T00:00:00Z"}])"));
  Chat.UseBroker(Broker);
  Chat.AddProfile(kFriend, "阿岚");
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
  if (!_welcomed.insert(userId).second) return;
  Mail.Send(userId, {.Title = "Supplies", .Content = "For your first walls.", .Attachments = {{"stone", 50}}});
  Chat.AddProfile(userId, "新城主");
  Chat.MakeFriends(userId, kFriend);
  Chat.Send(kFriend, userId, "欢迎来到羽原！今晚敌人从北门来，记得先修城墙。");
}

void Studio::SetTime(Instant now) {
  Content.ClockLead.Set(std::chrono::ceil<std::chrono::milliseconds>(now - Instant::UtcNow()));
}

}  // namespace quillmoor::launcher
