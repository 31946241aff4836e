#pragma once

#include "quillmoor/im/api/group_records.h"
#include "quillmoor/im/store/models.h"
#include "quillmoor/platform/base/error.h"

namespace quillmoor::im {

// Turns the service's records into models, and merges a fresh model into a cached one. Any thread may call it.
class DataMapper {
 public:
  static MessagePtr ToDBModel(Message message);
  static ContactPtr ToDBModel(Contact contact);
  // Leaves the owner's and the members' contacts out. Throws an InvalidData error for a group without an id.
  static GroupPtr ToDBModel(Group group, std::int64_t myUserId);

  // These tell whether `model` changed, and raise nothing. Game statuses and members compare by identity.
  static bool Merge(ContactModel& model, const ContactModel& newContact);
  static bool Merge(GroupModel& model, const GroupModel& newGroup);

  // Whether two status maps hold the same keys, each with the same status object. A null status equals nothing, not
  // even another null.
  static bool SameGameStatuses(const std::optional<GameStatusMap>& one, const std::optional<GameStatusMap>& other);
};

// A member of a reply that the client cannot do without. Throws an InvalidData error when it is absent.
template <class T>
T Present(std::optional<T> member, std::string_view name) {
  if (!member) throw Error(ErrorKind::InvalidData, "The chat service sent no \"" + std::string(name) + "\".");
  return std::move(*member);
}

}  // namespace quillmoor::im
