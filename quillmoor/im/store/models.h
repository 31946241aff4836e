#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "quillmoor/im/api/message_records.h"
#include "quillmoor/platform/base/event.h"
#include "quillmoor/platform/base/mutex.h"

// The chat client's local records. The caches, the windows and the game share one instance for each id, always through
// a shared_ptr, and the controllers change it in place. Any thread may read one. Their events are raised outside any
// lock, usually on a worker.

namespace quillmoor::im {

class IMClientController;
class ContactModel;
class GroupModel;
class ConversationModel;
struct MessageModel;

using ContactPtr = std::shared_ptr<ContactModel>;
using GroupPtr = std::shared_ptr<GroupModel>;
using ConversationPtr = std::shared_ptr<ConversationModel>;
using MessagePtr = std::shared_ptr<MessageModel>;

// A model whose changing members are locked together, as one `Values`.
template <class Model, class Values>
class ChangingModel : public std::enable_shared_from_this<Model> {
 public:
  // All members as they were at one moment.
  Values Snapshot() const { return _values.Get(); }

  // Calls `edit` with the members while holding their lock. Raises nothing.
  template <class F>
  auto Edit(F edit) {
    return _values.With(edit);
  }

  void NotifyChanged() { OnChanged.Raise(this->shared_from_this()); }

  Event<const std::shared_ptr<Model>&> OnChanged;

 protected:
  explicit ChangingModel(Values values) : _values(std::move(values)) {}

  template <class T>
  T Read(T Values::* member) const {
    return _values.With([member](const Values& values) { return values.*member; });
  }

 private:
  Guarded<Values> _values;
};

struct ContactValues {
  UserRelationType RelationType = UserRelationType::None;
  std::optional<std::string> NickName;
  std::optional<std::string> AvatarUrl;
  ContactMasterStatus MasterStatus = ContactMasterStatus::Offline;
  std::optional<GameStatusMap> GameStatus = GameStatusMap{};
  // Known for the own profile only.
  std::optional<Instant> LastProfileUpdate;
};

class ContactModel : public ChangingModel<ContactModel, ContactValues> {
 public:
  explicit ContactModel(std::int64_t userId, ContactValues values = {})
      : ChangingModel(std::move(values)), UserId(userId) {}

  UserRelationType RelationType() const { return Read(&ContactValues::RelationType); }
  std::optional<std::string> NickName() const { return Read(&ContactValues::NickName); }
  std::optional<std::string> AvatarUrl() const { return Read(&ContactValues::AvatarUrl); }
  ContactMasterStatus MasterStatus() const { return Read(&ContactValues::MasterStatus); }
  std::optional<GameStatusMap> GameStatus() const { return Read(&ContactValues::GameStatus); }
  std::optional<Instant> LastProfileUpdate() const { return Read(&ContactValues::LastProfileUpdate); }

  bool IsFriendOrFollowed() const;

  const std::int64_t UserId;
};

// How the own user stands toward a group.
enum class GroupRelationType { None, Member, Owner };

struct GroupValues {
  im::GroupType GroupType = im::GroupType::Static;
  std::optional<std::string> Name;
  std::optional<std::string> AvatarUrl;
  std::optional<std::int64_t> OwnerId;
  std::optional<std::vector<std::int64_t>> MemberIds;
  // Absent for a lasting group.
  std::optional<Instant> ValidTil;
  // The contacts behind the ids, as far as the service knows them.
  ContactPtr Owner;
  std::optional<std::vector<ContactPtr>> Members;
  GroupRelationType RelationType = GroupRelationType::None;
};

class GroupModel : public ChangingModel<GroupModel, GroupValues> {
 public:
  explicit GroupModel(std::string groupId, GroupValues values = {})
      : ChangingModel(std::move(values)), GroupId(std::move(groupId)) {}

  im::GroupType GroupType() const { return Read(&GroupValues::GroupType); }
  std::optional<std::string> Name() const { return Read(&GroupValues::Name); }
  std::optional<std::string> AvatarUrl() const { return Read(&GroupValues::AvatarUrl); }
  std::optional<std::int64_t> OwnerId() const { return Read(&GroupValues::OwnerId); }
  std::optional<std::vector<std::int64_t>> MemberIds() const { return Read(&GroupValues::MemberIds); }
  std::optional<Instant> ValidTil() const { return Read(&GroupValues::ValidTil); }
  ContactPtr Owner() const { return Read(&GroupValues::Owner); }
  std::optional<std::vector<ContactPtr>> Members() const { return Read(&GroupValues::Members); }
  GroupRelationType RelationType() const { return Read(&GroupValues::RelationType); }

  bool IsMember() const { return RelationType() == GroupRelationType::Member; }
  bool IsOwner() const { return RelationType() == GroupRelationType::Owner; }
  bool IsMemberOrOwner() const { return RelationType() != GroupRelationType::None; }

  const std::string GroupId;
};

// Once it has been handed out, only `IsRead` changes.
struct MessageModel {
  bool IsGroupMessage() const;

  // Throws unless the content is the JSON of a card.
  CustomMessage ContentAsCustomMessage() const;

  std::int64_t Id = 0;
  std::int64_t SenderId = 0;
  std::int64_t RecipientId = 0;
  std::optional<std::string> ConversationId;
  std::atomic<bool> IsRead = false;
  MessageType Type = MessageType::None;
  std::optional<std::string> Content;
  Instant Timestamp;
};

class ConversationModel : public std::enable_shared_from_this<ConversationModel> {
 public:
  static constexpr std::int64_t kNoRemoteUser = -1;

  ConversationModel(std::string id, std::int64_t remoteUserId, std::weak_ptr<IMClientController> client = {})
      : Id(std::move(id)), RemoteUserId(remoteUserId), _client(std::move(client)) {}

  // Null once the game has dropped the client.
  std::shared_ptr<IMClientController> IMClient() const { return _client.lock(); }

  void NotifyUpdated() { OnUpdated.Raise(shared_from_this()); }
  void NotifyNewMessages(const std::vector<MessagePtr>& messages) { OnNewMessages.Raise(shared_from_this(), messages); }

  const std::string Id;
  // The other party, or kNoRemoteUser in a group.
  const std::int64_t RemoteUserId;
  std::atomic<std::int32_t> TotalMessageCount = 0;
  std::atomic<std::int32_t> UnreadCount = 0;

  Event<const ConversationPtr&> OnUpdated;
  // The counts already include the batch.
  Event<const ConversationPtr&, const std::vector<MessagePtr>&> OnNewMessages;

 private:
  const std::weak_ptr<IMClientController> _client;
};

// "5-9", with the smaller id first. Throws an InvalidArgument error for one user given twice.
std::string GetConversationIdFromTwoUsers(std::int64_t uid1, std::int64_t uid2);
std::string GetConversationIdForGroup(std::string_view groupId);
bool IsGroupConversation(std::string_view conversationId);

}  // namespace quillmoor::im
