/*
 * Defines the records for contacts, relations and profiles, each followed by a `JsonFields`
 * overload that ties JSON keys to its members. The overload is picked by the record type in its
 * `Tag`, so the tables need no registration. Values that may be absent are optional, while the
 * plain members are marked `NotNull`. A new member has to be added to both the struct and its
 * table to travel. Several operations share a record through an alias, so a change to one record
 * can alter several requests or replies.
 */
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "quillmoor/im/api/chat_enums.h"
#include "quillmoor/platform/base/date_time.h"
#include "quillmoor/platform/json/fields.h"

// What the chat service's contact and profile operations send and receive. Plain values.

namespace quillmoor::im {

struct GameStatus {
  // Also serves as the key in `GameStatusMap`; nothing here keeps the two equal, so whoever fills
  // the map must.
  std::int32_t GameId = 0;
  std::optional<std::string> GameName;
  std::optional<std::string> GameIcon;
  bool Online = false;
  std::optional<std::string> GameStatusText;
  std::optional<std::string> GameStatusIcon;
  std::optional<std::string> GameStatusExtended;
};
// The keys are the names on the wire. Renaming a member is harmless as long as its key stays.
constexpr auto JsonFields(Tag<GameStatus>) {
  return Fields(Field("gameId", &GameStatus::GameId).NotNull(), Field("gameName", &GameStatus::GameName),
                Field("gameIcon", &GameStatus::GameIcon), Field("online", &GameStatus::Online).NotNull(),
                Field("gameStatusText", &GameStatus::GameStatusText),
                Field("gameStatusIcon", &GameStatus::GameStatusIcon),
                Field("gameStatusExtended", &GameStatus::GameStatusExtended));
}

// By game id. Entries are shared and compare by identity, so never change one that has been handed over.
using GameStatusMap = std::map<std::int32_t, std::shared_ptr<GameStatus>>;

struct Contact {
  std::int64_t UserId = 0;
  std::optional<std::string> NickName;
  std::optional<std::string> Avatar;
  ContactMasterStatus MasterStatus = ContactMasterStatus::Offline;
  // Copying a contact copies the pointers and not the statuses, so both copies then share the same
  // entries. The pointer type also allows null.
  std::optional<GameStatusMap> OnlineStatus;
  UserRelationType RelationType = UserRelationType::None;
  // Empty means that no time is known, which a default `Instant` could not express.
  std::optional<Instant> LastActiveAt;
};
constexpr auto JsonFields(Tag<Contact>) {
  return Fields(Field("userId", &Contact::UserId).NotNull(), Field("nickName", &Contact::NickName),
                Field("avatar", &Contact::Avatar), Field("masterStatus", &Contact::MasterStatus).NotNull(),
                Field("onlineStatus", &Contact::OnlineStatus), Field("relationType", &Contact::RelationType).NotNull(),
                Field("lastActiveAt", &Contact::LastActiveAt));
}

struct ContactList {
  // An absent list and an empty one are different values, so test the optional before going
  // through it.
  std::optional<std::vector<Contact>> Contacts;
};
constexpr auto JsonFields(Tag<ContactList>) {
  return Fields(Field("contacts", &ContactList::Contacts));
}

// Also the body of the batch accept and decline calls, under the name `BatchContactUpdateRequest`.
struct QueryContactRequest {
  std::optional<std::vector<std::int64_t>> UserIds;
};
constexpr auto JsonFields(Tag<QueryContactRequest>) {
  return Fields(Field("userIds", &QueryContactRequest::UserIds));
}

struct AddFriendRequest {
  // The default 0 is only a start value; callers set the user the operation is about.
  std::int64_t UserId = 0;
};
constexpr auto JsonFields(Tag<AddFriendRequest>) {
  return Fields(Field("userId", &AddFriendRequest::UserId).NotNull());
}

// A field added here shows up in the remove, block and unblock replies too, since those names are
// aliases of this type.
struct AddFriendResponse {
  UserRelationType RelationType = UserRelationType::None;
};
constexpr auto JsonFields(Tag<AddFriendResponse>) {
  return Fields(Field("relationType", &AddFriendResponse::RelationType).NotNull());
}

// The other operations on one relation have the same form.
using RemoveFriendRequest = AddFriendRequest;
using RemoveFriendResponse = AddFriendResponse;
using BlockUnblockContactRequest = AddFriendRequest;
using BlockUnblockContactResponse = AddFriendResponse;

using BatchContactUpdateRequest = QueryContactRequest;

struct ContactRelation {
  std::int64_t UserId = 0;
  UserRelationType Relation = UserRelationType::None;
};
constexpr auto JsonFields(Tag<ContactRelation>) {
  // The key is "relation" here but "relationType" in `Contact` and `AddFriendResponse`, so the
  // tables cannot be merged.
  return Fields(Field("userId", &ContactRelation::UserId).NotNull(),
                Field("relation", &ContactRelation::Relation).NotNull());
}

struct BatchContactRelationResponse {
  std::optional<std::vector<ContactRelation>> CurrentRelations;
};
constexpr auto JsonFields(Tag<BatchContactRelationResponse>) {
  return Fields(Field("currentRelations", &BatchContactRelationResponse::CurrentRelations));
}

struct FetchProfileResponse {
  // May be empty while the time below is still set, so test it before use.
  std::optional<Contact> Profile;
  Instant ProfileLastUpdate;
};
constexpr auto JsonFields(Tag<FetchProfileResponse>) {
  return Fields(Field("profile", &FetchProfileResponse::Profile),
                Field("profileLastUpdate", &FetchProfileResponse::ProfileLastUpdate).NotNull());
}

struct UpdateProfileRequest {
  std::optional<std::string> NickName;
  // Travels as "avatarUrl", whereas `Contact` has "avatar".
  std::optional<std::string> AvatarUrl;
};
constexpr auto JsonFields(Tag<UpdateProfileRequest>) {
  return Fields(Field("nickName", &UpdateProfileRequest::NickName),
                Field("avatarUrl", &UpdateProfileRequest::AvatarUrl));
}

using UpdateProfileResponse = FetchProfileResponse;

// Serves as request and reply alike. A default-made request says `Offline`, so set the status
// before sending.
struct UpdateMasterStatusRequest {
  ContactMasterStatus MasterStatus = ContactMasterStatus::Offline;
};
constexpr auto JsonFields(Tag<UpdateMasterStatusRequest>) {
  return Fields(Field("masterStatus", &UpdateMasterStatusRequest::MasterStatus).NotNull());
}

// Callers use this spelling: keep it.
using UpdateMasterStatusReponse = UpdateMasterStatusRequest;

struct AvailableAvatarsResponse {
  // Plain strings with no ids beside them, so an avatar is known by its string alone.
  std::optional<std::vector<std::string>> Avatars;
};
constexpr auto JsonFields(Tag<AvailableAvatarsResponse>) {
  return Fields(Field("avatars", &AvailableAvatarsResponse::Avatars));
}

}  // namespace quillmoor::im
