#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/studio/account_service.h"

namespace quillmoor::host {

struct StudioMail {
  std::string Title;
  std::string Content;
  // Counts by item id.
  std::map<std::string, std::int64_t> Attachments;
};

struct Mailbox {
  // Both as they are handed out.
  json::Array Mails;
  json::Array Claimed;
};
constexpr auto JsonFields(Tag<Mailbox>) {
  return Fields(Field("mails", &Mailbox::Mails), Field("claimed", &Mailbox::Claimed));
}

// Each logged-in player's mails, whose attachments can be claimed once. Any thread may call it.
class MailService {
 public:
  // Stands for the game's own server, which a polling source asks: a POST hands over, once, what the player has claimed
  // since the last, as [{"id": mail, "items": [{"id": item, "count": n}]}].
  static constexpr const char* kTakeClaimedPath = "/Game/TakeClaimedItems";

  // `accounts` must belong to the same server.
  MailService(StudioServer& server, const AccountService& accounts);

  // Gives the mail's id.
  std::string Send(std::int64_t userId, const StudioMail& mail);

  // Every mailbox, which `Restore` puts in place of those that the service has.
  json::Value Snapshot() const;
  void Restore(const json::Value& snapshot);

 private:
  Guarded<std::map<std::int64_t, Mailbox>> _mailboxes;
};

}  // namespace quillmoor::host
