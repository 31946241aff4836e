/*
 * Keeps a cache of contacts in step with the chat service. Replies become models, which
 * `UpdateContacts` merges into the cached instances and announces through events; a full load also
 * writes them to the database first. An operation on one relation checks the cached relation,
 * calls the service, and then changes the cached contact or has it refetched. The mutex guards the
 * map and the own profile's pointer, and is released before events are raised, so a handler may
 * call back in. `Initialize` must have run before the own profile can be updated.
 */
#include "quillmoor/im/contact_controller.h"

#include <algorithm>

#include "quillmoor/im/store/data_mapper.h"
#include "quillmoor/im/store/db_manager.h"
#include "quillmoor/platform/base/text.h"

namespace quillmoor::im {
namespace {

using Contacts = ContactController::Contacts;
using Relation = UserRelationType;

constexpr auto kRefreshPause = std::chrono::milliseconds(500);
constexpr std::size_t kLargestBatch = 800;

// False for a null contact. Callers rely on this: after an early return on `!HasRelation(...)`,
// the contact is known not to be null.
bool HasRelation(const ContactPtr& contact, std::initializer_list<Relation> relations) {
  return contact && std::ranges::find(relations, contact->RelationType()) != relations.end();
}

// Whether it was another before.
bool SetRelation(ContactModel& contact, Relation relation) {
  // The exchange stores the new relation and yields the old one for the comparison.
  return contact.Edit([&](ContactValues& values) { return std::exchange(values.RelationType, relation) != relation; });
}

Contacts ToModels(std::vector<Contact> contacts) {
  Contacts models;
  for (auto& contact : contacts) models.push_back(DataMapper::ToDBModel(std::move(contact)));
  return models;
}

void Append(Contacts& contacts, const Contacts& more) {
  contacts.insert(contacts.end(), more.begin(), more.end());
}

std::optional<std::string> Trimmed(const std::optional<std::string>& text) {
  // Absent stays absent instead of becoming an empty text, which `UpdateMyProfile` needs to tell
  // the two apart.
  return text ? std::optional<std::string>(Trim(*text)) : std::nullopt;
}

}  // namespace

ContactController::ContactController(std::shared_ptr<DBManager> dbManager, std::unique_ptr<ContactClient> contactClient,
                                     std::unique_ptr<ProfileClient> profileClient)
    : _dbManager(std::move(dbManager)),
      _contactClient(std::move(contactClient)),
      _profileClient(std::move(profileClient)) {}

Task<> ContactController::Initialize() {
  // Keeps the controller alive while the coroutine is suspended, as its frame otherwise holds only
  // `this`. It requires that a `shared_ptr` owns the controller.
  const auto self = shared_from_this();
  const auto listCall = _contactClient->GetAllContactsAsync();
  const auto profileCall = _profileClient->FetchMyProfileAsync();
  co_await WhenAll(listCall, profileCall);

  // An absent list counts as empty, so the own profile is still saved and cached.
  auto contacts = listCall.Get().Contacts.value_or(std::vector<Contact>{});
  const auto own = profileCall.Get();
  // Goes in last, because `models.back()` is taken as the own profile below. `Save` keeps the
  // order.
  contacts.push_back(Present(own.Profile, "profile"));
  const auto models = co_await Save(std::move(contacts));
  // Must come before `UpdateContacts`: the merge puts the `_myProfile` instance into the cache, so
  // that `GetMyProfile` and `GetContact` give the same object.
  AdoptMyProfile(models.back(), own.ProfileLastUpdate);
  UpdateContacts(models);
  // Set last, so a failed load does not make the next `RefreshContacts` skip its call.
  _lastContactRefreshTime.Set(Instant::UtcNow());
}

Task<> ContactController::RefreshContacts() {
  const auto self = shared_from_this();
  const auto age = Instant::UtcNow() - LastContactRefreshTime();
  // At an age of 300 ms the refresh is skipped, at 500 ms it runs. A clock that was set back gives
  // a negative age, which does not count as recent.
  if (age > Ticks::zero() && age < kRefreshPause) co_return;
  auto reply = co_await _contactClient->GetAllContactsAsync();
  UpdateContacts(co_await Save(Present(std::move(reply.Contacts), "contacts")));
}

Task<Contacts> ContactController::Save(std::vector<Contact> contacts) const {
  // The lambda owns the models, since this function returns its task at once and its own parameter
  // is then gone. The result is the same instances in the same order, ready for the cache.
  return _dbManager->WithAnyDb([models = ToModels(std::move(contacts))](ChatDatabase& db) {
    db.SaveContacts(models);
    return models;
  });
}

void ContactController::AdoptMyProfile(const ContactPtr& profile, Instant lastUpdate) {
  const Lock lock(_mutex);
  const auto cached = _contacts.find(profile->UserId);
  // On a repeated `Initialize` the instance already handed out is kept. The other new values reach
  // it in the merge that follows.
  _myProfile = cached == _contacts.end() ? profile : cached->second;
  _myProfile->Edit([&](ContactValues& values) { values.LastProfileUpdate = lastUpdate; });
}

ContactPtr ContactController::GetContact(std::int64_t userId) const {
  const Lock lock(_mutex);
  const auto entry = _contacts.find(userId);
  return entry == _contacts.end() ? nullptr : entry->second;
}

ContactPtr ContactController::GetMyProfile() const {
  const Lock lock(_mutex);
  return _myProfile;
}

ContactPtr ContactController::RequireMyProfile() const {
  if (auto profile = GetMyProfile()) return profile;
  throw Error(ErrorKind::InvalidOperation, "The own profile has not been loaded.");
}

Contacts ContactController::GetAllContacts(bool withSelf) const {
  const Lock lock(_mutex);
  Contacts contacts;
  for (const auto& [id, contact] : _contacts) {
    // The map makes the result sorted by user id.
    if (withSelf || contact->RelationType() != Relation::Self) contacts.push_back(contact);
  }
  return contacts;
}

Contacts ContactController::GetContactByRelation(Relation relation) const {
  // Includes the own contact, so that asking for `Self` finds it. The filter then works on a copy,
  // outside the lock.
  auto contacts = GetAllContacts(true);
  std::erase_if(contacts, [&](const ContactPtr& contact) { return contact->RelationType() != relation; });
  return contacts;
}

Task<Contacts> ContactController::QueryContactByIds(UserIds userIds) {
  const auto self = shared_from_this();
  auto reply = co_await _contactClient->GetContactsByIdsAsync({std::move(userIds)});
  // Fills the cache only; nothing is written to the database on this path.
  co_return UpdateContacts(ToModels(Present(std::move(reply.Contacts), "contacts")));
}

// The result does not follow the order of the ids: for 7, 8, 9 with only 9 cached, 9 comes first,
// then what the service gave for 7 and 8. With no misses the service is not called.
Task<Contacts> ContactController::QueryContactByIdsPreferCache(UserIds userIds) {
  Contacts found;
  UserIds misses;
  for (const auto userId : userIds) {
    if (auto contact = GetContact(userId)) {
      found.push_back(std::move(contact));
    } else {
      misses.push_back(userId);
    }
  }
  if (!misses.empty()) Append(found, co_await QueryContactByIds(std::move(misses)));
  co_return found;
}

void ContactController::UpdateContactInfo(UserIds userIds) {
  _refetches.Refetch(userIds,
                     [self = shared_from_this()](UserIds ids) { return self->QueryContactByIds(std::move(ids)); });
}

Contacts ContactController::UpdateContacts(const Contacts& contacts) {
  Contacts cached;
  for (const auto& contact : contacts) {
    const auto merged = MergeIntoCache(contact);
    cached.push_back(merged.Cached);
    // The new relation is read from the incoming record and the old state from `WasFriend`,
    // because the merge has already changed the cached instance. This event comes before the one
    // from `Announce`.
    if (merged.WasFriend && contact->RelationType() == Relation::None) OnContactBecomeNonFriend.Raise(merged.Cached);
    if (merged.Added || merged.Changed) Announce(merged);
  }
  return cached;
}

ContactController::Merged ContactController::MergeIntoCache(const ContactPtr& contact) {
  const Lock lock(_mutex);
  // The own profile may have been handed out already, so that instance enters, whichever record of it comes first.
  const bool isMine = _myProfile && _myProfile->UserId == contact->UserId;
  // `try_emplace` leaves an existing entry alone, so pointers given out earlier keep showing the
  // current data.
  const auto [entry, added] = _contacts.try_emplace(contact->UserId, isMine ? _myProfile : contact);
  // `WasFriend` has to be read before the merge below overwrites the relation. A new entry never
  // counts as a former friend.
  Merged merged{.Cached = entry->second, .Added = added, .WasFriend = !added && entry->second->IsFriendOrFollowed()};
  // If the incoming model itself has entered the cache, there is nothing to merge. If the own
  // profile entered in its place, the record is merged even though the entry is new.
  merged.Changed = merged.Cached != contact && DataMapper::Merge(*merged.Cached, *contact);
  return merged;
}

void ContactController::Announce(const Merged& merged) {
  const auto& contact = merged.Cached;
  const bool isSelf = contact->RelationType() == Relation::Self;
  // A new contact raises only this event and not the model's own. The own profile has no event for
  // being added, so it goes on to `OnUserProfileChanged`.
  if (merged.Added && !isSelf) return OnContactAdded.Raise(contact);
  (isSelf ? OnUserProfileChanged : OnContactChanged).Raise(contact);
  contact->NotifyChanged();
}

void ContactController::UpdateContactOnlineStatus(std::int64_t userId, std::optional<GameStatusMap> status) {
  const auto contact = GetContact(userId);
  const auto replace = [&](ContactValues& values) {
    // The status is copied, not moved, because it is compared with the old one afterwards. An
    // equal status makes `Edit` give false, and no event follows.
    return !DataMapper::SameGameStatuses(std::exchange(values.GameStatus, status), status);
  };
  if (!contact || !contact->Edit(replace)) return;
  OnContactChanged.Raise(contact);
  contact->NotifyChanged();
}

Task<> ContactController::RequestAddFriend(std::int64_t userId) {
  const auto self = shared_from_this();
  const auto contact = GetContact(userId);
  if (HasRelation(contact, {Relation::Self})) co_return;
  if (HasRelation(contact, {Relation::FriendRequestSent, Relation::Friend})) co_return UpdateContactInfo({userId});
  // Resumes in the caller's context, so that a call started on the main thread raises its events
  // there.
  const auto reply = co_await InCallerContext(_contactClient->AddFriendAsync({userId}));
  // Another call or a refetch may have changed the cached instance during the wait. If it already
  // has the relation from the reply, nothing is left to do.
  if (HasRelation(contact, {reply.RelationType})) co_return;
  // The service tells more about a friend than about anybody else.
  if (!contact || reply.RelationType == Relation::Friend) co_return UpdateContactInfo({userId});
  // Reached only with a cached contact, as an unknown one has been sent for refetching above.
  ChangeRelation(contact, reply.RelationType);
}

Task<> ContactController::DeclineFriendRequest(std::int64_t userId) {
  const auto self = shared_from_this();
  const auto contact = GetContact(userId);
  if (HasRelation(contact, {Relation::Self})) co_return;
  // An unknown contact also leaves here, so the pointer can be used after the call. The refetch
  // brings the cache up to date where it lags behind the service.
  if (!HasRelation(contact, {Relation::FriendRequestPending})) co_return UpdateContactInfo({userId});
  const auto reply = co_await InCallerContext(_contactClient->DeclineFriendRequestAsync({userId}));
  ChangeRelation(contact, reply.RelationType);
}

Task<> ContactController::RemoveFriend(std::int64_t userId) {
  const auto self = shared_from_this();
  const auto contact = GetContact(userId);
  if (HasRelation(contact, {Relation::Self, Relation::FriendRequestSent})) co_return;
  if (!HasRelation(contact, {Relation::Friend})) co_return UpdateContactInfo({userId});
  const auto reply = co_await InCallerContext(_contactClient->RemoveFriendAsync({userId}));
  if (HasRelation(contact, {reply.RelationType})) co_return;
  // Raised before the relation is changed here, whereas `UpdateContacts` raises it after the
  // merge. Handlers should not depend on the relation that they read from the contact.
  if (reply.RelationType == Relation::None) OnContactBecomeNonFriend.Raise(contact);
  ChangeRelation(contact, reply.RelationType);
}

Task<> ContactController::BlockUser(std::int64_t userId) {
  const auto self = shared_from_this();
  const auto contact = GetContact(userId);
  if (HasRelation(contact, {Relation::Self, Relation::BlockFriendRequestByPeer, Relation::BlockByPeer})) co_return;
  if (HasRelation(contact, {Relation::BlockFriendRequest, Relation::Block})) co_return UpdateContactInfo({userId});
  const auto reply = co_await InCallerContext(_contactClient->BlockContactAsync({userId}));
  // Blocking an unknown user does reach the service, unlike declining or removing one, so the
  // contact may be null here.
  if (!contact) co_return UpdateContactInfo({userId});
  ChangeRelation(contact, reply.RelationType);
}

Task<> ContactController::UnblockUser(std::int64_t userId) {
  const auto self = shared_from_this();
  const auto contact = GetContact(userId);
  if (HasRelation(contact, {Relation::Self})) co_return;
  if (!HasRelation(contact, {Relation::BlockFriendRequest, Relation::Block})) co_return UpdateContactInfo({userId});
  const auto reply = co_await InCallerContext(_contactClient->UnblockContactAsync({userId}));
  ChangeRelation(contact, reply.RelationType);
}

// Needs a contact that is not null. A relation that is already set raises nothing.
void ContactController::ChangeRelation(const ContactPtr& contact, Relation relation) {
  if (SetRelation(*contact, relation)) OnContactChanged.Raise(contact);
}

Task<Contacts> ContactController::AcceptMultipleFriendRequests(UserIds userIds) {
  return ApplyRelations(_contactClient->BatchAcceptFriendRequestAsync({std::move(userIds)}));
}

Task<Contacts> ContactController::DeclineMultipleFriendRequests(UserIds userIds) {
  return ApplyRelations(_contactClient->BatchDeclineFriendRequestAsync({std::move(userIds)}));
}

Task<Contacts> ContactController::AcceptAllFriendRequests() {
  return AnswerAllPending(&ContactController::AcceptMultipleFriendRequests);
}

Task<Contacts> ContactController::DeclineAllFriendRequests() {
  return AnswerAllPending(&ContactController::DeclineMultipleFriendRequests);
}

Task<Contacts> ContactController::ApplyRelations(Task<BatchContactRelationResponse> call) {
  const auto self = shared_from_this();
  auto reply = co_await std::move(call);
  Contacts changed;
  for (const auto& [userId, relation] : Present(std::move(reply.CurrentRelations), "currentRelations")) {
    const auto contact = GetContact(userId);
    // Users who are not cached and relations that stay the same are left out of the result.
    if (!contact || !SetRelation(*contact, relation)) continue;
    contact->NotifyChanged();
    changed.push_back(contact);
  }
  co_return changed;
}

Task<Contacts> ContactController::AnswerAllPending(BatchOperation answer) {
  const auto self = shared_from_this();
  Contacts changed;
  UserIds batch;
  // A copy taken up front: each answer changes relations, so the set of pending contacts shrinks
  // while the loop runs.
  const auto pending = GetPendingFriends();
  for (const auto& contact : pending) {
    batch.push_back(contact->UserId);
    // With 1700 pending contacts the batches are 800, 800 and 100, the last one sent because its
    // final contact is `pending.back()`. With exactly 800, both conditions hold at once and one
    // batch goes out. With none, no call is made.
    if (batch.size() == kLargestBatch || contact == pending.back()) {
      // The exchange empties the batch for the next round. Each call is awaited before the next
      // one starts.
      Append(changed, co_await (this->*answer)(std::exchange(batch, {})));
    }
  }
  co_return changed;
}

Task<> ContactController::CreateProfile(std::string nickName, std::string avatarUrl) {
  if (IsBlank(nickName)) throw Error(ErrorKind::InvalidArgument, "Nickname cannot be empty");
  if (IsBlank(avatarUrl)) throw Error(ErrorKind::InvalidArgument, "Avatar url cannot be empty");
  co_await _profileClient->CreateProfileAsync({Trimmed(nickName), Trimmed(avatarUrl)});
}

Task<> ContactController::UpdateMyProfile(std::optional<std::string> nickName, std::optional<std::string> avatarUrl) {
  const auto self = shared_from_this();
  const auto reply = co_await _profileClient->UpdateMyProfileAsync({Trimmed(nickName), Trimmed(avatarUrl)});
  const auto updated = Present(reply.Profile, "profile");
  const auto profile = RequireMyProfile();
  // The values come from the reply and not from the arguments, which may be absent.
  profile->Edit([&](ContactValues& values) {
    values.NickName = updated.NickName;
    values.AvatarUrl = updated.Avatar;
    values.LastProfileUpdate = reply.ProfileLastUpdate;
  });
  OnUserProfileChanged.Raise(profile);
  profile->NotifyChanged();
}

Task<> ContactController::UpdateMyMasterStatus(ContactMasterStatus masterStatus) {
  if (masterStatus == ContactMasterStatus::Offline) {
    throw Error(ErrorKind::InvalidArgument, "Cannot set master status to offline");
  }
  const auto self = shared_from_this();
  const auto reply = co_await _profileClient->UpdateMasterStatusAsync({masterStatus});
  // Stores the status that the service answered with, which need not be the one asked for. No
  // event is raised here.
  RequireMyProfile()->Edit([&](ContactValues& values) { values.MasterStatus = reply.MasterStatus; });
}

Task<std::optional<std::vector<std::string>>> ContactController::ListAvailableAvatars() {
  co_return (co_await _profileClient->ListAvailableAvatarsAsync()).Avatars;
}

}  // namespace quillmoor::im
