#pragma once

#include "quillmoor/mail/mail_records.h"
#include "quillmoor/services/api/service_client.h"

namespace quillmoor::mail {

// The mail service. The player is whoever the HTTP client's default headers name. Any thread may call it.
class MailClient : public services::ServiceClient {
 public:
  MailClient(std::string baseUrl, std::shared_ptr<net::HttpClient> httpClient);

  Task<GetMailsResponse> GetMailsAsync(const GetMailsRequest& body, std::stop_token stop = {}) const;
  Task<ReadMailsResponse> ReadMailsAsync(const ReadMailsRequest& body, std::stop_token stop = {}) const;
  Task<AcceptAttachmentsResponse> AcceptAttachmentsAsync(const AcceptAttachmentsRequest& body,
                                                         std::stop_token stop = {}) const;
  Task<DeleteMailsResponse> DeleteMailsAsync(const DeleteMailsRequest& body, std::stop_token stop = {}) const;
  Task<TagMailsResponse> TagMailsAsync(const TagMailsRequest& body, std::stop_token stop = {}) const;
  Task<UnTagMailsResponse> UnTagMailsAsync(const UnTagMailsRequest& body, std::stop_token stop = {}) const;
};

}  // namespace quillmoor::mail
