/*
 * Pairs each request or response with a `JsonFields` overload that binds its members to JSON keys.
 * A single user is addressed by a number, a group by a text id. `SendMessageResponse` brings back
 * the same `Message` type that fetching gives, so one piece of code can handle both.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "quillmoor/im/api/message_records.h"
#include "quillmoor/im/api/meta_records.h"

// The chat service's records for sending messages, editing groups and asking for read progress alone. The chat client
// has no such operations: these are for a game that calls them itself. Plain values.

namespace quillmoor::im {

struct CreateGroupRequest {
  std::optional<std::string> Name;
};
constexpr auto JsonFields(Tag<CreateGroupRequest>) {
  return Fields(Field("name", &CreateGroupRequest::Name));
}

struct RemoveGroupRequest {
  std::optional<std::string> GroupId;
};
constexpr auto JsonFields(Tag<RemoveGroupRequest>) {
  return Fields(Field("groupId", &RemoveGroupRequest::GroupId));
}

// Shared with removal through the alias below, so a changed field affects both operations.
struct AddMemberRequest {
  std::optional<std::string> GroupId;
  std::optional<std::vector<std::int64_t>> Members;
};
constexpr auto JsonFields(Tag<AddMemberRequest>) {
  return Fields(Field("groupId", &AddMemberRequest::GroupId), Field("members", &AddMemberRequest::Members));
}

using RemoveMemberRequest = AddMemberRequest;

// The name and the avatar are separate optionals, so a caller can fill in one and leave the other
// absent.
struct UpdateGroupMetaRequest {
  std::optional<std::string> GroupId;
  std::optional<std::string> Name;
  std::optional<std::string> AvatarUrl;
};
constexpr auto JsonFields(Tag<UpdateGroupMetaRequest>) {
  using T = UpdateGroupMetaRequest;
  return Fields(Field("groupId", &T::GroupId), Field("name", &T::Name), Field("avatarUrl", &T::AvatarUrl));
}

struct SendMessageRequest {
  std::int64_t Recipient = 0;
  std::optional<std::string> Content;
};
constexpr auto JsonFields(Tag<SendMessageRequest>) {
  using T = SendMessageRequest;
  return Fields(Field("recipient", &T::Recipient).NotNull(), Field("content", &T::Content));
}

struct SendMessageResponse {
  // Written with `im::` because the member takes the name of its own type.
  std::optional<im::Message> Message;
};
constexpr auto JsonFields(Tag<SendMessageResponse>) {
  return Fields(Field("message", &SendMessageResponse::Message));
}

// Has a key where `SendMessageRequest` has the content, so the text itself is not part of the
// request.
struct SendKeyedMessageRequest {
  std::int64_t Recipient = 0;
  std::optional<std::string> Key;
};
constexpr auto JsonFields(Tag<SendKeyedMessageRequest>) {
  using T = SendKeyedMessageRequest;
  return Fields(Field("recipient", &T::Recipient).NotNull(), Field("key", &T::Key));
}

// The target is a text id that may be absent, rather than a number that starts at zero.
struct SendGroupKeyedMessageRequest {
  std::optional<std::string> RecipientGroupId;
  std::optional<std::string> Key;
};
constexpr auto JsonFields(Tag<SendGroupKeyedMessageRequest>) {
  using T = SendGroupKeyedMessageRequest;
  return Fields(Field("recipientGroupId", &T::RecipientGroupId), Field("key", &T::Key));
}

// A map, so a conversation appears once, whereas `FetchRecentMessagesResponse` holds the same data
// as a list of pairs. Code written for one does not accept the other unchanged.
struct ConversationProgressResponse {
  // By conversation, the id of the newest message read, in decimal.
  std::optional<TextTable> ConversationReadProgress;
};
constexpr auto JsonFields(Tag<ConversationProgressResponse>) {
  return Fields(Field("conversationReadProgress", &ConversationProgressResponse::ConversationReadProgress));
}

}  // namespace quillmoor::im
