#pragma once

#include <set>

#include "host/studio/account_service.h"
#include "host/studio/broker_process.h"
#include "host/studio/chat_service.h"
#include "host/studio/content_service.h"
#include "host/studio/gift_code_service.h"
#include "host/studio/idcheck_service.h"
#include "host/studio/mail_service.h"
#include "quillmoor/kit/settings.h"

namespace quillmoor::launcher {

// The studio's side of the game, with something in every service. It outlives the runs of the app, but remembers
// nothing beyond this process. Main thread only.
class Studio {
 public:
  static constexpr const char* kEndpoint = "https://api.quillmoor.test";
  static constexpr const char* kGiftCode = "WELCOME";
  // The player whom everybody has for a friend.
  static constexpr std::int64_t kFriend = 7;

  // Throws when the broker cannot be started.
  Studio();

  // Names its hosts in the settings and leads their connections here, for this run of the app.
  void Introduce(kit::Settings& settings);

  // Gives a player who is new here a mail, a friend and a greeting.
  void Welcome(std::int64_t userId);

  void SetTime(Instant now);

  host::BrokerProcess Broker;
  host::StudioServer Server;
  host::AccountService& Accounts = Server.Add<host::AccountService>();
  host::ContentService& Content = Server.Add<host::ContentService>();
  host::GiftCodeService& GiftCodes = Server.Add<host::GiftCodeService>();
  host::IdcheckService& Idcheck = Server.Add<host::IdcheckService>(Accounts, Content);
  host::MailService& Mail = Server.Add<host::MailService>(Accounts);
  host::ChatService& Chat = Server.Add<host::ChatService>(Accounts);

 private:
  std::set<std::int64_t> _welcomed;
};

}  // namespace quillmoor::launcher
