// The body of a service's reply, read as the richest record of each service.

#include "fuzz/harness.h"
#include "quillmoor/accounts/api/account_replies.h"
#include "quillmoor/im/api/contact_records.h"
#include "quillmoor/im/api/message_records.h"
#include "quillmoor/mail/mail_records.h"
#include "quillmoor/realname/idcheck/idcheck_records.h"
#include "quillmoor/services/api/service_reply.h"
#include "quillmoor/services/clients/announcement_client.h"

namespace quillmoor::fuzz {
namespace {

using services::detail::ServiceReply;

template <class Record>
void Check(const ServiceReply& reply) {
  std::string written;
  if (!Accepts([&] { written = json::Write(reply.Read<Record>("Fuzz")); })) return;
  Require(json::Write(json::Read<Record>(written)) == written, "a record reads back as it was written");
}

}  // namespace

void Run(const std::string& input) {
  net::HttpResponseHead head;
  if (input.starts_with("\x1f\x8b")) head.Headers.Set("Content-Encoding", "gzip");
  std::optional<ServiceReply> reply;
  if (!Accepts([&] { reply.emplace(head, input, json::Settings()); })) return;

  Check<accounts::LoginReply>(*reply);
  Check<im::ContactList>(*reply);
  Check<im::FetchRecentMessagesResponse>(*reply);
  Check<mail::GetMailsResponse>(*reply);
  Check<realname::GetIdentityResponse>(*reply);
  Check<std::vector<services::AnnouncementOpenAPIModel>>(*reply);
}

}  // namespace quillmoor::fuzz
