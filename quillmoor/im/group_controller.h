#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "quillmoor/im/contact_controller.h"

namespace quillmoor::im {

// The user's groups, in memory only. A group that has entered the cache stays there as one instance, also after the
// user has left it or it has expired. Any thread may call it. `OnGroupExpired` is raised on the main thread, and the
// other events on the worker that got the service's reply.
class GroupController : public std::enable_shared_from_this<GroupController> {
 public:
  using Groups = std::vector<GroupPtr>;

  GroupController(std::shared_ptr<ContactController> contactController, std::unique_ptr<GroupClient> groupClient);

  // Loads the groups. The contact controller must have the own profile.
  Task<> Initialize();

  Groups GetAllGroups() const;
  // Null when unknown.
  GroupPtr GetGroup(const std::string& id) const;

  // Refetches in the background, and logs a failure. While a group is being refetched, further calls for it make one
  // more refetch after that, however many they are.
  void UpdateGroupInfo(std::vector<std::string> groupIds);

  // These merge into the cache and give the cached instances. The first looks up owners and members before.
  Task<Groups> UpdateGroups(std::vector<Group> groups);
  Groups UpdateGroups(const Groups& groups);

  // For a group that is new to the cache; joining a known one is a change.
  Event<const GroupPtr&> OnJoinGroup;
  Event<const GroupPtr&> OnLeaveGroup;
  Event<const GroupPtr&> OnGroupChanged;
  Event<const GroupPtr&> OnGroupExpired;

 private:
  struct Merged {
    GroupPtr Cached;
    bool Added = false;
    bool Changed = false;
    bool WasMember = false;
    bool HadExpiry = false;
  };

  Task<> MergeReply(Task<ListGroupResponse> call);
  Task<> FillContacts(GroupPtr group);
  Merged MergeIntoCache(const GroupPtr& group);
  void Announce(const Merged& merged);

  void Requeue(const Groups& groups);
  void UpdateEphemeralRemoveTimer();
  void RemoveOutdatedGroups();

  const std::shared_ptr<ContactController> _contactController;
  const std::unique_ptr<GroupClient> _groupClient;
  std::atomic<std::int64_t> _userId = 0;
  RefetchQueue<std::string> _refetches;

  mutable Mutex _mutex;
  std::map<std::string, GroupPtr> _allGroups QM_GUARDED_BY(_mutex);

  // Main thread only.
  std::multimap<Instant, GroupPtr> _ephemeralGroups;
  Timer _ephemeralRemoveTimer;
};

}  // namespace quillmoor::im
