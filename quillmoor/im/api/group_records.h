/*
 * Pairs each group record with a `JsonFields` overload that binds its members to JSON keys, chosen
 * by the record type in the `Tag` parameter. Members that may be missing are optional, and the
 * others are marked `NotNull`.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "quillmoor/im/api/chat_enums.h"
#include "quillmoor/platform/base/date_time.h"
#include "quillmoor/platform/json/fields.h"

// What the chat service's group operations send and receive. Plain values.

namespace quillmoor::im {

struct Group {
  std::optional<std::string> GroupId;
  // Written with `im::` because the member takes the enum's own name, and inside the struct the
  // bare name would then mean the member.
  im::GroupType GroupType = im::GroupType::Static;
  std::optional<std::string> Name;
  std::optional<std::string> AvatarUrl;
  std::optional<std::int64_t> Owner;
  std::optional<std::vector<std::int64_t>> Members;
  // Absent for a lasting group.
  std::optional<Instant> ValidTil;
};
constexpr auto JsonFields(Tag<Group>) {
  return Fields(Field("groupId", &Group::GroupId), Field("groupType", &Group::GroupType).NotNull(),
                Field("name", &Group::Name), Field("avatarUrl", &Group::AvatarUrl), Field("owner", &Group::Owner),
                Field("members", &Group::Members), Field("validTil", &Group::ValidTil));
}

struct ListGroupResponse {
  // An absent list stays distinct from an empty one.
  std::optional<std::vector<Group>> Groups;
};
constexpr auto JsonFields(Tag<ListGroupResponse>) {
  return Fields(Field("groups", &ListGroupResponse::Groups));
}

struct GetGroupInfoRequest {
  std::optional<std::vector<std::string>> GroupIds;
};
constexpr auto JsonFields(Tag<GetGroupInfoRequest>) {
  return Fields(Field("groupIds", &GetGroupInfoRequest::GroupIds));
}

}  // namespace quillmoor::im
