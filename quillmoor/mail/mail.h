#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "quillmoor/accounts/sdk/events/claimed_items.h"
#include "quillmoor/mail/mail_client.h"
#include "quillmoor/mail/mail_error.h"
#include "quillmoor/platform/async/stream.h"
#include "quillmoor/services/results/result.h"

namespace quillmoor::mail {

using AcceptMailAttachments = services::Result<AcceptAttachmentsResponse, AcceptMailAttachmentsError>;
using GetNotifyAttachments =
    services::Result<std::vector<accounts::ClaimedPlatformGameItems>, GetNotifyAttachmentsError>;

// The game's entry to in-game mail. Any thread may call it, and what it has handed out may outlive it. Each one answers
// the accounts layer's mail-claim topic from its construction until the app shuts down.
class Mail {
 public:
  // Asks the game's own server for the items that claimed mail has granted. It is called on the main thread, once for
  // each attempt, and must own what it uses, since the topic keeps it.
  using PollingSource = std::function<Stream<GetNotifyAttachments>()>;

  // Throws InvalidArgument unless the HTTP client has a base address.
  explicit Mail(std::shared_ptr<net::HttpClient> httpClient);

  std::shared_ptr<MailClient> Client() const;
  void SetClient(std::shared_ptr<MailClient> client);

  // Plain calls of the service, which fail as its client does.
  Task<GetMailsResponse> GetMailsAsync(std::optional<std::map<std::string, std::string>> customArgs = {}) const;
  Task<ReadMailsResponse> ReadMailsAsync(std::vector<Guid> mailBoxIds) const;
  Task<AcceptAttachmentsResponse> AcceptAttachmentsAsync(std::vector<Guid> mailBoxIds) const;
  Task<DeleteMailsResponse> DeleteMailsAsync(std::vector<Guid> mailBoxIds) const;
  Task<TagMailsResponse> TagMailsAsync(std::vector<Guid> mailBoxIds, MailTag tag) const;
  Task<UnTagMailsResponse> UnTagMailsAsync(std::vector<Guid> mailBoxIds) const;

  // Starts for each subscriber. Claims at most twice a second, and yields one result. Any reply is a success, whatever
  // its `ErrCode`.
  // Callers use this spelling: keep it.
  Stream<AcceptMailAttachments> AcceptAttachmentsObserverable(std::vector<Guid> mailBoxIds) const;

  // Takes effect at the next attempt.
  void SetNotificationAttachmentPollingObserver(PollingSource observer);

  // Starts for each subscriber, but is admitted at the call: the run counts as under way from then on, so always
  // subscribe. A polling run asks the source up to `maxRetryCount` times, waiting 1, 2, 4... seconds in between,
  // announces a batch through SdkEvents::OnMailClaim, and yields one result on the source's thread. It is refused while
  // another is under way and within a second of a success.
  Stream<GetNotifyAttachments> GetNotifyAttachmentsObservable(std::uint16_t maxRetryCount) const;

  // Starts a run of three attempts and logs how it ends.
  void OnMailClaimTopic() const;

  // Whether the text is one JSON object or array.
  static bool IsValidJson(std::string_view jsonString);

 private:
  class Claims;

  const std::shared_ptr<Claims> _claims;
};

}  // namespace quillmoor::mail
