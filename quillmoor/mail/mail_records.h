#pragma once

#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "quillmoor/platform/base/date_time.h"
#include "quillmoor/platform/base/enum_names.h"
#include "quillmoor/platform/base/guid.h"
#include "quillmoor/platform/json/fields.h"

// What the mail service is sent and answers. Plain values.

namespace quillmoor::mail {

// The outcome of an operation on several mails.
enum class MailErrCode { Ok = 0, PartialOk = 1, Failed = 2 };
BOOST_DESCRIBE_ENUM(MailErrCode, Ok, PartialOk, Failed)

// How long the service keeps a mail.
enum class MailTag { DeleteWhenNotMatchFilterOrExpired = 0, DeleteWhenExpired = 1, DeleteNever = 2 };
BOOST_DESCRIBE_ENUM(MailTag, DeleteWhenNotMatchFilterOrExpired, DeleteWhenExpired, DeleteNever)

struct AttachmentProperties {
  std::optional<std::string> Id;
  std::optional<std::string> Value;
};
constexpr auto JsonFields(Tag<AttachmentProperties>) {
  return Fields(Field("id", &AttachmentProperties::Id), Field("value", &AttachmentProperties::Value));
}

struct Attachment {
  std::optional<std::string> Id;
  std::int64_t Count = 0;
  std::optional<std::vector<AttachmentProperties>> Properties;
  std::optional<std::string> Extra;
  std::optional<std::string> MinVersion;
};
constexpr auto JsonFields(Tag<Attachment>) {
  using T = Attachment;
  return Fields(Field("id", &T::Id), Field("count", &T::Count).NotNull(), Field("properties", &T::Properties),
                Field("extra", &T::Extra), Field("minVersion", &T::MinVersion));
}

// A mail's content.
struct ApiMailBoxResponse {
  // What every operation names the mail by.
  Guid MailBoxId;
  std::optional<std::string> Title;
  std::optional<std::string> Content;
  std::optional<std::string> Sender;
  Instant SendTime;
  std::optional<std::vector<Attachment>> Attachments;
  std::optional<Instant> ExpiredAt;
  std::optional<std::vector<std::string>> Code;
  std::optional<std::vector<std::string>> CustomFields;
};
constexpr auto JsonFields(Tag<ApiMailBoxResponse>) {
  using T = ApiMailBoxResponse;
  return Fields(Field("mailBoxId", &T::MailBoxId).NotNull(), Field("title", &T::Title), Field("content", &T::Content),
                Field("sender", &T::Sender), Field("sendTime", &T::SendTime).NotNull(),
                Field("attachments", &T::Attachments), Field("expiredAt", &T::ExpiredAt), Field("code", &T::Code),
                Field("customFields", &T::CustomFields));
}

// A mail as one player has it.
struct ApiMailResponse {
  std::optional<ApiMailBoxResponse> MailBox;
  bool IsRead = false;
  bool IsAccepted = false;
  MailTag Tag = MailTag::DeleteWhenNotMatchFilterOrExpired;
};
constexpr auto JsonFields(Tag<ApiMailResponse>) {
  using T = ApiMailResponse;
  return Fields(Field("mailBox", &T::MailBox), Field("isRead", &T::IsRead).NotNull(),
                Field("isAccepted", &T::IsAccepted).NotNull(), Field("tag", &T::Tag).NotNull());
}

// How a change of tag went for one mail.
struct ApiMailUpdateResult {
  std::optional<ApiMailResponse> Mail;
  std::int32_t ErrorCode = 0;
  std::optional<std::string> ErrorMessage;
};
constexpr auto JsonFields(Tag<ApiMailUpdateResult>) {
  using T = ApiMailUpdateResult;
  return Fields(Field("mail", &T::Mail), Field("errorCode", &T::ErrorCode).NotNull(),
                Field("errorMessage", &T::ErrorMessage));
}

struct GetMailsRequest {
  std::optional<std::map<std::string, std::string>> CustomArgs;
};
constexpr auto JsonFields(Tag<GetMailsRequest>) {
  return Fields(Field("customArgs", &GetMailsRequest::CustomArgs));
}

struct GetMailsResponse {
  std::optional<std::vector<ApiMailResponse>> Mails;
};
constexpr auto JsonFields(Tag<GetMailsResponse>) {
  return Fields(Field("mails", &GetMailsResponse::Mails));
}

struct MailBatchRequest {
  std::optional<std::vector<Guid>> MailBoxIds;
};
constexpr auto JsonFields(Tag<MailBatchRequest>) {
  return Fields(Field("mailBoxIds", &MailBatchRequest::MailBoxIds));
}
using ReadMailsRequest = MailBatchRequest;
using AcceptAttachmentsRequest = MailBatchRequest;
using DeleteMailsRequest = MailBatchRequest;
using UnTagMailsRequest = MailBatchRequest;

struct TagMailsRequest {
  std::optional<std::vector<Guid>> MailBoxIds;
  MailTag Tag = MailTag::DeleteWhenNotMatchFilterOrExpired;
};
constexpr auto JsonFields(Tag<TagMailsRequest>) {
  return Fields(Field("mailBoxIds", &TagMailsRequest::MailBoxIds), Field("tag", &TagMailsRequest::Tag).NotNull());
}

// Replies of one shape are still types of their own, since an error text names the reply that could not be read.

struct MailBatchResponse {
  MailErrCode ErrCode = MailErrCode::Ok;
  std::optional<std::vector<Guid>> FailedMailBoxIds;
};
template <std::derived_from<MailBatchResponse> T>
constexpr auto JsonFields(Tag<T>) {
  return Fields(Field("errCode", &T::ErrCode).NotNull(), Field("failedMailBoxIds", &T::FailedMailBoxIds));
}
struct ReadMailsResponse : MailBatchResponse {};
struct AcceptAttachmentsResponse : MailBatchResponse {};
struct DeleteMailsResponse : MailBatchResponse {};

struct MailUpdateResponse {
  MailErrCode ErrCode = MailErrCode::Ok;
  std::optional<std::vector<ApiMailUpdateResult>> UpdateResults;
};
template <std::derived_from<MailUpdateResponse> T>
constexpr auto JsonFields(Tag<T>) {
  return Fields(Field("errCode", &T::ErrCode).NotNull(), Field("updateResults", &T::UpdateResults));
}
struct TagMailsResponse : MailUpdateResponse {};
struct UnTagMailsResponse : MailUpdateResponse {};

}  // namespace quillmoor::mail
