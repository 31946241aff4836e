/*
 * Answers questions that the models derive from their members, and builds the conversation ids
 * whose form alone tells a group from a pair of users.
 */
#include "quillmoor/im/store/models.h"

#include <algorithm>

#include <fmt/core.h>

#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/json/json.h"

namespace quillmoor::im {
namespace {

// An id for two users starts with a digit or a minus sign, so it cannot be taken for a group's.
constexpr std::string_view kGroupPrefix = "g:";

}  // namespace

bool ContactModel::IsFriendOrFollowed() const {
  // Read once, since another thread may change the relation between the two comparisons.
  const auto relation = RelationType();
  return relation == UserRelationType::Friend || relation == UserRelationType::Follow;
}

bool MessageModel::IsGroupMessage() const {
  return ConversationId && IsGroupConversation(*ConversationId);
}

CustomMessage MessageModel::ContentAsCustomMessage() const {
  auto card = json::Read<std::optional<CustomMessage>>(Content.value_or(""));
  if (!card) throw Error(ErrorKind::InvalidData, "The message holds no card.");
  return std::move(*card);
}

std::string GetConversationIdFromTwoUsers(std::int64_t uid1, std::int64_t uid2) {
  if (uid1 == uid2) throw Error(ErrorKind::InvalidArgument, "uid1 and uid2 should not be the same.");
  // Ordering the ids gives both parties the same conversation: 31 and 7 yield "7-31" either way
  // round.
  return fmt::format("{0}-{1}", std::min(uid1, uid2), std::max(uid1, uid2));
}

std::string GetConversationIdForGroup(std::string_view groupId) {
  return std::string(kGroupPrefix).append(groupId);
}

bool IsGroupConversation(std::string_view conversationId) {
  return conversationId.starts_with(kGroupPrefix);
}

}  // namespace quillmoor::im
