/*
 * Pairs each record with a `JsonFields` overload that binds its members to JSON keys. A
 * notification is a common envelope whose `Content` is JSON text, so it is read in two steps:
 * first the envelope, then the record that `Type` calls for. Messages and notifications are
 * fetched together in pages, by a cursor taken from their shared ids. Members that may be missing
 * are optional; the others have defaults and are marked `NotNull`.
 */
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "quillmoor/im/api/contact_records.h"

// Messages, notifications, and what the chat service's message operations send and receive. Plain values.

namespace quillmoor::im {

struct Message {
  // Messages and notifications share one growing sequence of ids.
  std::int64_t Id = 0;
  std::optional<std::string> ConversationId;
  std::int64_t Sender = 0;
  std::int64_t Recipient = 0;
  MessageType Type = MessageType::None;
  std::optional<std::string> Content;
  Instant Timestamp;
};
constexpr auto JsonFields(Tag<Message>) {
  return Fields(Field("id", &Message::Id).NotNull(), Field("conversationId", &Message::ConversationId),
                Field("sender", &Message::Sender).NotNull(), Field("recipient", &Message::Recipient).NotNull(),
                Field("type", &Message::Type).NotNull(), Field("content", &Message::Content),
                Field("timestamp", &Message::Timestamp).NotNull());
}

// The card that a message of a game-defined type carries as its content.
struct CustomMessage {
  std::int32_t AppId = 0;
  Instant ExpireAt;
  std::optional<std::string> RequiredVersion;
  std::optional<std::string> Title;
  std::optional<std::string> BackgroundImage;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::optional<std::string> Payload;
};
constexpr auto JsonFields(Tag<CustomMessage>) {
  return Fields(Field("appId", &CustomMessage::AppId).NotNull(), Field("expireAt", &CustomMessage::ExpireAt).NotNull(),
                Field("requiredVersion", &CustomMessage::RequiredVersion), Field("title", &CustomMessage::Title),
                Field("backgroundImage", &CustomMessage::BackgroundImage),
                Field("width", &CustomMessage::Width).NotNull(), Field("height", &CustomMessage::Height).NotNull(),
                Field("payload", &CustomMessage::Payload));
}

struct Notification {
  std::int64_t Id = 0;
  std::optional<std::string> ConversationId;
  NotificationType Type = NotificationType::None;
  // The JSON text of the record that the type names.
  std::optional<std::string> Content;
  Instant Timestamp;
};
constexpr auto JsonFields(Tag<Notification>) {
  return Fields(Field("id", &Notification::Id).NotNull(), Field("conversationId", &Notification::ConversationId),
                Field("type", &Notification::Type).NotNull(), Field("content", &Notification::Content),
                Field("timestamp", &Notification::Timestamp).NotNull());
}

struct UserRelationChangedNotificationContent {
  std::int64_t UserId = 0;
  UserRelationType CurrentRelationship = UserRelationType::None;
};
constexpr auto JsonFields(Tag<UserRelationChangedNotificationContent>) {
  return Fields(Field("userId", &UserRelationChangedNotificationContent::UserId).NotNull(),
                Field("currentRelationship", &UserRelationChangedNotificationContent::CurrentRelationship).NotNull());
}

struct UserStatusChangedNotificationContent {
  std::int64_t UserId = 0;
  // A record that has not been filled in shows the user as offline rather than present.
  ContactMasterStatus MasterStatus = ContactMasterStatus::Offline;
  // Optional, so that a missing map stays distinct from an empty one.
  std::optional<GameStatusMap> Status;
};
constexpr auto JsonFields(Tag<UserStatusChangedNotificationContent>) {
  return Fields(Field("userId", &UserStatusChangedNotificationContent::UserId).NotNull(),
                Field("masterStatus", &UserStatusChangedNotificationContent::MasterStatus).NotNull(),
                Field("status", &UserStatusChangedNotificationContent::Status));
}

// Carries only the id and none of the changed metadata, so a receiver has to fetch the group to
// learn what is new.
struct GroupMetadataChangedNotificationContent {
  std::optional<std::string> GroupId;
};
constexpr auto JsonFields(Tag<GroupMetadataChangedNotificationContent>) {
  return Fields(Field("groupId", &GroupMetadataChangedNotificationContent::GroupId));
}

// Serves in both directions: as the request, and through the alias below as the content of a
// notification. A field added here appears in both.
struct MarkMessagesReadRequest {
  std::optional<std::string> ConversationId;
  std::int64_t ReadMessageId = 0;
};
constexpr auto JsonFields(Tag<MarkMessagesReadRequest>) {
  return Fields(Field("conversationId", &MarkMessagesReadRequest::ConversationId),
                Field("readMessageId", &MarkMessagesReadRequest::ReadMessageId).NotNull());
}

using ConversationReadProgressUpdateNotificationContent = MarkMessagesReadRequest;

// One cursor is enough for both lists of the response, because their ids come from one sequence.
// If the newest message held is 41 and the newest notification 45, the cursor is 45.
struct FetchRecentMessagesRequest {
  // The highest id that the client has.
  std::int64_t Cursor = 0;
  bool WithConversationProgress = false;
};
constexpr auto JsonFields(Tag<FetchRecentMessagesRequest>) {
  return Fields(Field("cursor", &FetchRecentMessagesRequest::Cursor).NotNull(),
                Field("withConversationProgress", &FetchRecentMessagesRequest::WithConversationProgress).NotNull());
}

// While `Eos` is false, the next request continues from the highest id across both lists, not from
// that of the messages alone. The ids in `ConversationReadProgress` are text, whereas
// `ReadMessageId` and `Message::Id` are numbers, so convert before comparing: as text, "99" sorts
// after "120".
struct FetchRecentMessagesResponse {
  std::optional<std::vector<Notification>> Notifications;
  std::optional<std::vector<Message>> Messages;
  // By conversation, the id of the newest message read, in decimal.
  std::optional<std::vector<std::pair<std::string, std::string>>> ConversationReadProgress;
  // No further page follows.
  bool Eos = false;
};
constexpr auto JsonFields(Tag<FetchRecentMessagesResponse>) {
  // The read progress is a list of pairs, which keeps the order received and would keep a repeated
  // conversation too.
  return Fields(Field("notifications", &FetchRecentMessagesResponse::Notifications),
                Field("messages", &FetchRecentMessagesResponse::Messages),
                Field("conversationReadProgress", &FetchRecentMessagesResponse::ConversationReadProgress),
                Field("eos", &FetchRecentMessagesResponse::Eos).NotNull());
}

}  // namespace quillmoor::im
