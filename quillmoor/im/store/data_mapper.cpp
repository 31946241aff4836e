/*
 * Builds models from the service's records and folds a newer model into a cached one that others
 * may hold. The conversions take their record by value and move its strings and lists into the
 * model. A merge compares the new values with the cached ones under the cached model's lock and,
 * where they differ, replaces them in place, so that holders of the shared instance see the new
 * state.
 */
#include "quillmoor/im/store/data_mapper.h"

#include <algorithm>
#include <tuple>

namespace quillmoor::im {
namespace {

// Ownership is tested first, so an owner who is also listed is still Owner. With owner 5 and
// members 5 and 9, user 5 is Owner, 9 is Member and 7 is None. An absent list counts as no
// members.
GroupRelationType RelationOf(std::int64_t userId, const Group& group) {
  if (group.Owner == userId) return GroupRelationType::Owner;
  const bool isListed = group.Members && std::ranges::find(*group.Members, userId) != group.Members->end();
  return isListed ? GroupRelationType::Member : GroupRelationType::None;
}

// The members whose difference counts as a change, besides the game statuses.
auto Visible(const ContactValues& contact) {
  return std::tie(contact.NickName, contact.AvatarUrl, contact.RelationType, contact.MasterStatus);
}

// Ties references, so the result must not outlive `group`. The order of members matters: 9, 5 in
// place of 5, 9 counts as a change.
auto Visible(const GroupValues& group) {
  return std::tie(group.Name, group.GroupType, group.AvatarUrl, group.RelationType, group.ValidTil, group.OwnerId,
                  group.Members);
}

}  // namespace

MessagePtr DataMapper::ToDBModel(Message message) {
  auto model = std::make_shared<MessageModel>();
  model->Id = message.Id;
  model->SenderId = message.Sender;
  model->RecipientId = message.Recipient;
  model->ConversationId = std::move(message.ConversationId);
  model->Type = message.Type;
  model->Content = std::move(message.Content);
  model->Timestamp = message.Timestamp;
  return model;
}

ContactPtr DataMapper::ToDBModel(Contact contact) {
  return std::make_shared<ContactModel>(contact.UserId, ContactValues{.RelationType = contact.RelationType,
                                                                      .NickName = std::move(contact.NickName),
                                                                      .AvatarUrl = std::move(contact.Avatar),
                                                                      .MasterStatus = contact.MasterStatus,
                                                                      .GameStatus = std::move(contact.OnlineStatus)});
}

GroupPtr DataMapper::ToDBModel(Group group, std::int64_t myUserId) {
  // Must come before the moves below, which take the member list that RelationOf searches.
  const auto relation = RelationOf(myUserId, group);
  return std::make_shared<GroupModel>(Present(std::move(group.GroupId), "groupId"),
                                      GroupValues{.GroupType = group.GroupType,
                                                  .Name = std::move(group.Name),
                                                  .AvatarUrl = std::move(group.AvatarUrl),
                                                  .OwnerId = group.Owner,
                                                  .MemberIds = std::move(group.Members),
                                                  .ValidTil = group.ValidTil,
                                                  .RelationType = relation});
}

bool DataMapper::Merge(ContactModel& model, const ContactModel& newContact) {
  // The snapshot is taken before Edit locks `model`, so the two models' locks are not held
  // together, and merging a model into itself cannot deadlock here.
  return model.Edit([fresh = newContact.Snapshot()](ContactValues& values) mutable {
    if (Visible(values) == Visible(fresh) && SameGameStatuses(values.GameStatus, fresh.GameStatus)) return false;
    // ToDBModel leaves this time unset, so replacing the values whole would erase the one already
    // known.
    fresh.LastProfileUpdate = values.LastProfileUpdate;
    values = std::move(fresh);
    return true;
  });
}

bool DataMapper::Merge(GroupModel& model, const GroupModel& newGroup) {
  return model.Edit([fresh = newGroup.Snapshot()](GroupValues& values) mutable {
    if (Visible(values) == Visible(fresh)) return false;
    values = std::move(fresh);
    return true;
  });
}

bool DataMapper::SameGameStatuses(const std::optional<GameStatusMap>& one, const std::optional<GameStatusMap>& other) {
  if (!one || !other) return !one && !other;
  // With equal sizes, finding each key of `one` in `other` is enough. Without the size test, a map
  // with one status would match a map that holds the same status and a second one.
  return one->size() == other->size() && std::ranges::all_of(*one, [&](const auto& entry) {
           const auto match = other->find(entry.first);
           return entry.second && match != other->end() && match->second == entry.second;
         });
}

}  // namespace quillmoor::im
