#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/studio/account_service.h"
#include "host/studio/broker_process.h"
#include "host/studio/chat_service.h"
#include "host/studio/content_service.h"
#include "host/studio/gift_code_service.h"
#include "host/studio/idcheck_service.h"
#include "host/studio/mail_service.h"
#include "quillmoor/kit/settings.h"

namespace quillmoor::launcher {

// The studio's side of the game, with something in every service. It outlives the runs of the app, and with a file of
// records also this process. Main thread only, except where noted.
class Studio {
 public:
  static constexpr const char* kEndpoint = "https://api.quillmoor.test";
  static constexpr const char* kGiftCode = "WELCOME";
  // The player whom everybody has for a friend.
  static constexpr std::int64_t kFriend = 7;

  // Takes up what the file holds, if it exists. Throws when the broker cannot be started, or the file is damaged.
  explicit Studio(std::optional<std::filesystem::path> records = {});

  // Writes the records, if they have changed since they were last read or written.
  void Save();

  // Names its hosts in the settings and leads their connections here, for this run of the app.
  void Introduce(kit::Settings& settings);

  // Gives a player who is new here a mail, a chat profile, a friend and a greeting. Any thread may call it.
  void Welcome(std::int64_t userId);

  // For a game of one's own: from now on each player is welcomed as the login that lets them in is answered, as the
  // launcher's game welcomes its own. Gives what such a game needs to reach the studio, a line each, as "Name: value".
  std::vector<std::string> ServeAlone();

  void SetTime(Instant now);

  // The friend writes to the player, one of a few lines in turn, going on with each player where it left off.
  void Chatter(std::int64_t userId);

  host::BrokerProcess Broker;
  host::StudioServer Server;
  host::AccountService& Accounts = Server.Add<host::AccountService>();
  host::ContentService& Content = Server.Add<host::ContentService>();
  host::GiftCodeService& GiftCodes = Server.Add<host::GiftCodeService>(Accounts);
  host::IdcheckService& Idcheck = Server.Add<host::IdcheckService>(Accounts, Content);
  host::MailService& Mail = Server.Add<host::MailService>(Accounts);
  host::ChatService& Chat = Server.Add<host::ChatService>(Accounts);

 private:
  using Welcomed = Guarded<std::set<std::int64_t>>;

  // The services live until the last request has ended.
  static void Welcome(Welcomed& welcomed, host::MailService& mail, host::ChatService& chat, std::int64_t userId);
  std::string Snapshot() const;
  void Restore(const std::string& snapshot);

  const std::optional<std::filesystem::path> _records;
  std::string _saved;
  // Shared with the requests that welcome, which may outlive this.
  const std::shared_ptr<Welcomed> _welcomed = std::make_shared<Welcomed>();
  // By player, the number of lines the friend has written.
  std::map<std::int64_t, std::size_t> _chatter;
};

}  // namespace quillmoor::launcher
