#include "host/studio/mail_service.h"

#include <algorithm>

#include "quillmoor/platform/base/date_time.h"
#include "quillmoor/platform/base/guid.h"
#include "quillmoor/platform/json/json.h"

namespace quillmoor::host {
namespace {

constexpr int kNotFound = 2;
constexpr int kUntagged = 0;

using MailIterator = json::Array::iterator;

MailIterator Find(Mailbox& mailbox, const json::Value& id) {
  return std::ranges::find(mailbox.Mails, id, [](const json::Value& mail) { return mail["mailBox"]["mailBoxId"]; });
}

int ErrCodeOf(std::size_t failed, std::size_t all) {
  enum { kOk, kPartialOk, kFailed };
  if (failed == 0) return kOk;
  return failed < all ? kPartialOk : kFailed;
}

// These three tell whether they could.

bool Read(Mailbox&, MailIterator mail) {
  mail->Set("isRead", true);
  return true;
}

bool Accept(Mailbox& mailbox, MailIterator mail) {
  if ((*mail)["isAccepted"].AsBool()) return false;
  mail->Set("isAccepted", true);
  const auto& content = (*mail)["mailBox"];
  mailbox.Claimed.push_back(json::Object{{"id", content["mailBoxId"]}, {"items", content["attachments"]}});
  return true;
}

bool Delete(Mailbox& mailbox, MailIterator mail) {
  mailbox.Mails.erase(mail);
  return true;
}

template <bool (*kChange)(Mailbox&, MailIterator)>
json::Value ChangeEach(Mailbox& mailbox, const json::Value& request) {
  const auto& ids = request["mailBoxIds"];
  json::Array failed;
  for (std::size_t index = 0; index < ids.Size(); ++index) {
    const auto mail = Find(mailbox, ids[index]);
    if (mail == mailbox.Mails.end() || !kChange(mailbox, mail)) failed.push_back(ids[index]);
  }
  return json::Object{{"errCode", ErrCodeOf(failed.size(), ids.Size())}, {"failedMailBoxIds", failed}};
}

// A request to untag names no tag.
json::Value TagEach(Mailbox& mailbox, const json::Value& request) {
  const auto& ids = request["mailBoxIds"];
  json::Array results;
  std::size_t failed = 0;
  for (std::size_t index = 0; index < ids.Size(); ++index) {
    if (const auto mail = Find(mailbox, ids[index]); mail != mailbox.Mails.end()) {
      mail->Set("tag", request.Find("tag") ? request["tag"] : kUntagged);
      results.push_back(json::Object{{"mail", *mail}, {"errorCode", 0}});
    } else {
      ++failed;
      results.push_back(json::Object{{"errorCode", kNotFound}, {"errorMessage", "no such mail"}});
    }
  }
  return json::Object{{"errCode", ErrCodeOf(failed, ids.Size())}, {"updateResults", results}};
}

json::Value List(Mailbox& mailbox, const json::Value&) {
  return json::Object{{"mails", mailbox.Mails}};
}

json::Value TakeClaimed(Mailbox& mailbox, const json::Value&) {
  return std::exchange(mailbox.Claimed, {});
}

constexpr std::pair<const char*, json::Value (*)(Mailbox&, const json::Value&)> kOperations[] = {
    {"/Mail/GetMails", List},
    {"/Mail/ReadMails", ChangeEach<Read>},
    {"/Mail/AcceptAttachments", ChangeEach<Accept>},
    {"/Mail/DeleteMails", ChangeEach<Delete>},
    {"/Mail/TagMails", TagEach},
    {"/Mail/UnTagMails", TagEach},
    {MailService::kTakeClaimedPath, TakeClaimed},
};

}  // namespace

MailService::MailService(StudioServer& server, const AccountService& accounts) {
  for (const auto& [path, operation] : kOperations) {
    server.Post(path, accounts.ForUser([this, operation](std::int64_t userId, const StudioRequest& request) {
      const auto body = request.Json();
      return StudioReply::Json(_mailboxes.With([&](auto& mailboxes) { return operation(mailboxes[userId], body); }));
    }));
  }
}

std::string MailService::Send(std::int64_t userId, const StudioMail& mail) {
  const auto id = Guid::Random().ToString();
  json::Array attachments;
  for (const auto& [item, count] : mail.Attachments)
    attachments.push_back(json::Object{{"id", item}, {"count", count}});
  const json::Object content{{"mailBoxId", id},
                             {"title", mail.Title},
                             {"content", mail.Content},
                             {"sender", "Quillmoor"},
                             {"sendTime", Instant::UtcNow().ToIso8601()},
                             {"attachments", attachments}};
  const json::Object listed{{"mailBox", content}, {"isRead", false}, {"isAccepted", false}, {"tag", kUntagged}};
  _mailboxes.With([&](auto& mailboxes) { mailboxes[userId].Mails.push_back(listed); });
  return id;
}

}  // namespace quillmoor::host

namespace quillmoor::host {

json::Value MailService::Snapshot() const {
  return _mailboxes.With([](const auto& mailboxes) { return json::ToValue(mailboxes); });
}

void MailService::Restore(const json::Value& snapshot) {
  auto mailboxes = json::FromValue<std::map<std::int64_t, Mailbox>>(snapshot);
  _mailboxes.With([&](auto& kept) { kept = std::move(mailboxes); });
}

}  // namespace quillmoor::host
