/*
 * Keeps the user's groups in a cache by id, fills in their people, raises events about changes and
 * reports expiries. A reply becomes models, whose owners and members are looked up before they are
 * merged into the cache; each merge is then announced. Groups whose expiry may have changed are
 * passed on to the main thread, which owns the expiry queue and its timer and therefore needs no
 * lock for them. The cache itself is guarded by the mutex, which is released before events are
 * raised.
 */
#include "quillmoor/im/group_controller.h"

#include <algorithm>

#include "quillmoor/im/api/engine_helper.h"
#include "quillmoor/im/store/data_mapper.h"

namespace quillmoor::im {
namespace {

// An expiry may lie beyond what a timer can count. A pass that comes early only sets the timer again.
constexpr Ticks kLongestWait = std::chrono::days(30);

// The owners, then the members.
std::vector<std::int64_t> UsersIn(const std::vector<Group>& groups) {
  // Absent fields are skipped and duplicates stay: owner 7 with members 7 and 5 gives 7, 7, 5.
  std::vector<std::int64_t> users;
  for (const auto& group : groups) {
    if (group.Owner) users.push_back(*group.Owner);
  }
  for (const auto& group : groups) {
    if (group.Members) users.insert(users.end(), group.Members->begin(), group.Members->end());
  }
  return users;
}

}  // namespace

GroupController::GroupController(std::shared_ptr<ContactController> contactController,
                                 std::unique_ptr<GroupClient> groupClient)
    : _contactController(std::move(contactController)), _groupClient(std::move(groupClient)) {}

Task<> GroupController::Initialize() {
  const auto profile = _contactController->GetMyProfile();
  if (!profile) throw Error(ErrorKind::InvalidOperation, "Initialize the contacts before the groups.");
  _userId = profile->UserId;
  // Running this again merges a fresh list into the cache and removes nothing from it.
  co_await MergeReply(_groupClient->ListMyGroupsAsync());
}

GroupController::Groups GroupController::GetAllGroups() const {
  const Lock lock(_mutex);
  Groups groups;
  for (const auto& [id, group] : _allGroups) groups.push_back(group);
  return groups;
}

GroupPtr GroupController::GetGroup(const std::string& id) const {
  const Lock lock(_mutex);
  const auto entry = _allGroups.find(id);
  return entry == _allGroups.end() ? nullptr : entry->second;
}

void GroupController::UpdateGroupInfo(std::vector<std::string> groupIds) {
  _refetches.Refetch(groupIds, [self = shared_from_this()](std::vector<std::string> ids) {
    return self->MergeReply(self->_groupClient->GetGroupInfoAsync({std::move(ids)}));
  });
}

Task<> GroupController::MergeReply(Task<ListGroupResponse> call) {
  const auto self = shared_from_this();
  auto reply = co_await std::move(call);
  co_await UpdateGroups(Present(std::move(reply.Groups), "groups"));
}

Task<GroupController::Groups> GroupController::UpdateGroups(std::vector<Group> groups) {
  const auto self = shared_from_this();
  Groups models;
  for (const auto& group : groups) models.push_back(DataMapper::ToDBModel(group, _userId));
  // One request for everybody who is unknown, so that each group then finds its people in the cache.
  co_await _contactController->QueryContactByIdsPreferCache(UsersIn(groups));
  for (const auto& model : models) co_await FillContacts(model);
  co_return UpdateGroups(models);
}

Task<> GroupController::FillContacts(GroupPtr group) {
  // Works on a copy, since members may have to be awaited, and puts it back in one edit. The owner
  // is taken from the cache alone, so the look-up for all groups must have run before.
  auto filled = group->Snapshot();
  if (filled.OwnerId) filled.Owner = _contactController->GetContact(*filled.OwnerId);
  if (filled.MemberIds) filled.Members = co_await _contactController->QueryContactByIdsPreferCache(*filled.MemberIds);
  group->Edit([&](GroupValues& values) { values = std::move(filled); });
}

GroupController::Groups GroupController::UpdateGroups(const Groups& groups) {
  Groups cached;
  Groups toRequeue;
  for (const auto& group : groups) {
    const auto merged = MergeIntoCache(group);
    cached.push_back(merged.Cached);
    // A group that had an expiry and lost it must be requeued as well, or its old entry would
    // still fire.
    if ((merged.Added || merged.Changed) && (merged.HadExpiry || group->ValidTil())) toRequeue.push_back(merged.Cached);
    Announce(merged);
  }
  if (!toRequeue.empty()) {
    EngineHelper::RunOnMainThread([weak = weak_from_this(), toRequeue = std::move(toRequeue)] {
      if (const auto self = weak.lock()) self->Requeue(toRequeue);
    });
  }
  return cached;
}

GroupController::Merged GroupController::MergeIntoCache(const GroupPtr& group) {
  const Lock lock(_mutex);
  const auto [entry, added] = _allGroups.try_emplace(group->GroupId, group);
  Merged merged{.Cached = entry->second, .Added = added};
  if (added) return merged;
  // The old membership and expiry must be read before the merge overwrites them. For a new group
  // the model passed in becomes the cached instance, and there is nothing to compare.
  merged.WasMember = merged.Cached->IsMemberOrOwner();
  merged.HadExpiry = merged.Cached->ValidTil().has_value();
  merged.Changed = DataMapper::Merge(*merged.Cached, *group);
  return merged;
}

void GroupController::Announce(const Merged& merged) {
  const auto& group = merged.Cached;
  if (merged.Added && group->IsMemberOrOwner()) OnJoinGroup.Raise(group);
  if (!merged.Changed) return;
  const bool hasLeft = merged.WasMember && !group->IsMemberOrOwner();
  (hasLeft ? OnLeaveGroup : OnGroupChanged).Raise(group);
  group->NotifyChanged();
}

void GroupController::Requeue(const Groups& groups) {
  for (const auto& group : groups) {
    // The queue is sorted by time, so the old entry has to be found by its group. The expiry is
    // read from the cached group at this point, so after several quick changes the latest one
    // counts.
    std::erase_if(_ephemeralGroups, [&](const auto& entry) { return entry.second == group; });
    if (const auto expiry = group->ValidTil()) _ephemeralGroups.emplace(*expiry, group);
  }
  UpdateEphemeralRemoveTimer();
}

void GroupController::UpdateEphemeralRemoveTimer() {
  if (_ephemeralGroups.empty()) return _ephemeralRemoveTimer.Cancel();
  // An expiry already past gives a wait of zero, and one 5,000 years away gives 30 days. Setting
  // the new timer replaces the one before it.
  const auto wait = std::clamp(_ephemeralGroups.begin()->first - Instant::UtcNow(), Ticks::zero(), kLongestWait);
  _ephemeralRemoveTimer = Timer(wait, [weak = weak_from_this()] {
    EngineHelper::RunOnMainThread([weak] {
      if (const auto self = weak.lock()) self->RemoveOutdatedGroups();
    });
  });
}

void GroupController::RemoveOutdatedGroups() {
  // Also when a subscriber throws, or no other group would ever expire.
  const ScopeExit rearm([this] { UpdateEphemeralRemoveTimer(); });
  const auto now = Instant::UtcNow();
  while (!_ephemeralGroups.empty() && _ephemeralGroups.begin()->first <= now) {
    // The entry leaves the queue before the event, so a group whose subscriber throws is not
    // reported again. Others that are due follow with the next timer, whose wait is then zero.
    OnGroupExpired.Raise(_ephemeralGroups.extract(_ephemeralGroups.begin()).mapped());
  }
}

}  // namespace quillmoor::im
