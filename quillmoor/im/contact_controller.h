#pragma once

#include <map>
#include <memory>
#include <vector>

#include "quillmoor/im/api/chat_clients.h"
#include "quillmoor/im/refetch_queue.h"
#include "quillmoor/im/store/models.h"

namespace quillmoor::im {

class DBManager;

// The user's contacts and own chat profile. A contact that has entered the cache stays there as one instance, which
// later data is merged into. Any thread may call it. Events are raised on the worker that got the service's reply,
// except that an operation on one relation which was started on the main thread raises its own there.
class ContactController : public std::enable_shared_from_this<ContactController> {
 public:
  using Contacts = std::vector<ContactPtr>;
  using UserIds = std::vector<std::int64_t>;

  ContactController(std::shared_ptr<DBManager> dbManager, std::unique_ptr<ContactClient> contactClient,
                    std::unique_ptr<ProfileClient> profileClient);

  // Loads the contacts and the own profile. The store must be open.
  Task<> Initialize();

  // Loads the contacts again, unless `Initialize` has only just done so.
  Task<> RefreshContacts();
  Instant LastContactRefreshTime() const { return _lastContactRefreshTime.Get(); }

  // Null when unknown, as the own profile is before `Initialize`.
  ContactPtr GetContact(std::int64_t userId) const;
  ContactPtr GetMyProfile() const;

  Contacts GetAllContacts(bool withSelf) const;
  Contacts GetContactByRelation(UserRelationType relation) const;
  Contacts GetFriends() const { return GetContactByRelation(UserRelationType::Friend); }
  Contacts GetPendingFriends() const { return GetContactByRelation(UserRelationType::FriendRequestPending); }
  Contacts GetBlockedUsers() const { return GetContactByRelation(UserRelationType::Block); }

  // Users whom the service does not know are left out.
  Task<Contacts> QueryContactByIds(UserIds userIds);
  // Gives the cached ones first, and asks the service only for the rest.
  Task<Contacts> QueryContactByIdsPreferCache(UserIds userIds);
  // Refetches in the background, and logs a failure. While a contact is being refetched, further calls for it make one
  // more refetch after that, however many they are.
  void UpdateContactInfo(UserIds userIds);

  // Merges the models into the cache, and gives the cached instance of each.
  Contacts UpdateContacts(const Contacts& contacts);
  void UpdateContactOnlineStatus(std::int64_t userId, std::optional<GameStatusMap> status);

  // Where the cached relation makes one of these pointless, the contact is refetched instead.
  Task<> RequestAddFriend(std::int64_t userId);
  Task<> DeclineFriendRequest(std::int64_t userId);
  Task<> RemoveFriend(std::int64_t userId);
  Task<> BlockUser(std::int64_t userId);
  Task<> UnblockUser(std::int64_t userId);
  Task<> AcceptFriendRequest(std::int64_t userId) { return RequestAddFriend(userId); }
  Task<> BlockFriendRequest(std::int64_t userId) { return BlockUser(userId); }
  Task<> UnblockFriendRequest(std::int64_t userId) { return UnblockUser(userId); }

  // These give the contacts whose relation changed, and raise only those models' own event.
  Task<Contacts> AcceptMultipleFriendRequests(UserIds userIds);
  Task<Contacts> DeclineMultipleFriendRequests(UserIds userIds);
  Task<Contacts> AcceptAllFriendRequests();
  Task<Contacts> DeclineAllFriendRequests();

  // Registers the user with the chat service. The profile is cached by the next `Initialize`.
  Task<> CreateProfile(std::string nickName, std::string avatarUrl);
  // What is absent stays as it is.
  Task<> UpdateMyProfile(std::optional<std::string> nickName, std::optional<std::string> avatarUrl);
  Task<> UpdateMyMasterStatus(ContactMasterStatus masterStatus);
  Task<std::optional<std::vector<std::string>>> ListAvailableAvatars();

  Event<const ContactPtr&> OnContactAdded;
  Event<const ContactPtr&> OnContactChanged;
  // Takes the place of the two above for the own profile.
  Event<const ContactPtr&> OnUserProfileChanged;
  Event<const ContactPtr&> OnContactBecomeNonFriend;

 private:
  struct Merged {
    ContactPtr Cached;
    bool Added = false;
    bool Changed = false;
    bool WasFriend = false;
  };
  using BatchOperation = Task<Contacts> (ContactController::*)(UserIds);

  Task<Contacts> Save(std::vector<Contact> contacts) const;
  void AdoptMyProfile(const ContactPtr& profile, Instant lastUpdate);
  ContactPtr RequireMyProfile() const;
  Merged MergeIntoCache(const ContactPtr& contact);
  void Announce(const Merged& merged);
  void ChangeRelation(const ContactPtr& contact, UserRelationType relation);
  Task<Contacts> ApplyRelations(Task<BatchContactRelationResponse> call);
  Task<Contacts> AnswerAllPending(BatchOperation answer);

  const std::shared_ptr<DBManager> _dbManager;
  const std::unique_ptr<ContactClient> _contactClient;
  const std::unique_ptr<ProfileClient> _profileClient;
  Guarded<Instant> _lastContactRefreshTime;
  RefetchQueue<std::int64_t> _refetches;

  mutable Mutex _mutex;
  std::map<std::int64_t, ContactPtr> _contacts QM_GUARDED_BY(_mutex);
  ContactPtr _myProfile QM_GUARDED_BY(_mutex);
};

}  // namespace quillmoor::im
