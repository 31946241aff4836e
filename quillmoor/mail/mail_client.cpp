#include "quillmoor/mail/mail_client.h"

namespace quillmoor::mail {

MailClient::MailClient(std::string baseUrl, std::shared_ptr<net::HttpClient> httpClient)
    : ServiceClient(std::move(baseUrl), std::move(httpClient), {.Namespace = "Quillmoor.MailService.V1"}) {}

Task<GetMailsResponse> MailClient::GetMailsAsync(const GetMailsRequest& body, std::stop_token stop) const {
  return Post<GetMailsResponse>("/Mail/GetMails", body, stop);
}

Task<ReadMailsResponse> MailClient::ReadMailsAsync(const ReadMailsRequest& body, std::stop_token stop) const {
  return Post<ReadMailsResponse>("/Mail/ReadMails", body, stop);
}

Task<AcceptAttachmentsResponse> MailClient::AcceptAttachmentsAsync(const AcceptAttachmentsRequest& body,
                                                                   std::stop_token stop) const {
  return Post<AcceptAttachmentsResponse>("/Mail/AcceptAttachments", body, stop);
}

Task<DeleteMailsResponse> MailClient::DeleteMailsAsync(const DeleteMailsRequest& body, std::stop_token stop) const {
  return Post<DeleteMailsResponse>("/Mail/DeleteMails", body, stop);
}

Task<TagMailsResponse> MailClient::TagMailsAsync(const TagMailsRequest& body, std::stop_token stop) const {
  return Post<TagMailsResponse>("/Mail/TagMails", body, stop);
}

Task<UnTagMailsResponse> MailClient::UnTagMailsAsync(const UnTagMailsRequest& body, std::stop_token stop) const {
  return Post<UnTagMailsResponse>("/Mail/UnTagMails", body, stop);
}

}  // namespace quillmoor::mail
