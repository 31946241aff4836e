#pragma once

#include <cstdint>

#include "quillmoor/platform/base/enum_names.h"

// The chat service's enumerations. They travel as numbers, and a number without a name is kept as it is.

namespace quillmoor::im {

// How the own user stands toward another.
enum class UserRelationType : std::int32_t {
  None = 0,
  Self = 1,
  FriendRequestSent = 2,
  FriendRequestPending = 3,
  FriendRequestDeclined = 4,
  FriendRequestDeclinedByPeer = 5,
  Friend = 10,
  Follow = 11,
  BlockFriendRequest = 96,
  BlockFriendRequestByPeer = 97,
  Block = 98,
  BlockByPeer = 99,
};

enum class ContactMasterStatus : std::int32_t { Offline, Online, Busy };

enum class GroupType : std::int32_t { Static, Private, Public };

enum class MessageType : std::int32_t {
  None = 0,
  Text = 1,
  Voice = 2,
  ClipArt = 3,
  // The content is the key of a server text.
  KeyedMessage = 4,
  // The types above this one are the game's own, and their content is a CustomMessage.
  ExtendedMessageTypeBegin = 3000,
};

enum class NotificationType : std::int32_t {
  None = 0,
  UserRelationChanged = 1,
  TransientNotificationBegin = 1000,
  UserStatusChanged = 1001,
  ConversationReadProgressUpdate = 1002,
  GroupMetadataChanged = 2001,
};
BOOST_DESCRIBE_ENUM(NotificationType, None, UserRelationChanged, TransientNotificationBegin, UserStatusChanged,
                    ConversationReadProgressUpdate, GroupMetadataChanged)

}  // namespace quillmoor::im
