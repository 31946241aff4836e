#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "quillmoor/platform/base/date_time.h"
#include "quillmoor/platform/json/fields.h"
#include "quillmoor/platform/json/value.h"
#include "quillmoor/platform/net/mqtt/mqtt_types.h"

namespace quillmoor::host {

// How one user stands toward another. The other's side of it follows.
enum class ChatRelation {
  None = 0,
  Self = 1,
  Asked = 2,
  AskedByPeer = 3,
  Declined = 4,
  DeclinedByPeer = 5,
  Friend = 10,
  Following = 11,
  RequestsBlocked = 96,
  RequestsBlockedByPeer = 97,
  Blocked = 98,
  BlockedByPeer = 99,
};

struct ChatProfile {
  std::string NickName;
  std::optional<std::string> Avatar;
  // 0 offline, 1 online, 2 busy.
  std::int64_t MasterStatus = 1;
  Instant LastUpdate;
};
constexpr auto JsonFields(Tag<ChatProfile>) {
  return Fields(Field("nickName", &ChatProfile::NickName), Field("avatar", &ChatProfile::Avatar),
                Field("masterStatus", &ChatProfile::MasterStatus), Field("lastUpdate", &ChatProfile::LastUpdate));
}

struct ChatGroup {
  std::string Id;
  std::string Name;
  std::optional<std::int64_t> Owner;
  // The owner among them.
  std::vector<std::int64_t> Members;
  std::optional<Instant> ValidTil;
};
constexpr auto JsonFields(Tag<ChatGroup>) {
  return Fields(Field("id", &ChatGroup::Id), Field("name", &ChatGroup::Name), Field("owner", &ChatGroup::Owner),
                Field("members", &ChatGroup::Members), Field("validTil", &ChatGroup::ValidTil));
}

// One user's messages, by id, and how far they have read each conversation.
struct ChatInbox {
  std::map<std::int64_t, json::Value> Messages;
  std::map<std::string, std::int64_t> ReadProgress;
};
constexpr auto JsonFields(Tag<ChatInbox>) {
  return Fields(Field("messages", &ChatInbox::Messages), Field("readProgress", &ChatInbox::ReadProgress));
}

// All that the chat service knows, for one thread at a time. A change leaves in the outbox what the broker is to tell
// the users it concerns.
class ChatBook {
 public:
  using UserId = std::int64_t;

  const ChatProfile* FindProfile(UserId user) const;
  void PutProfile(UserId user, ChatProfile profile);

  ChatRelation RelationOf(UserId user, UserId peer) const;
  void SetRelation(UserId user, UserId peer, ChatRelation relation);
  std::vector<UserId> PeersOf(UserId user) const;

  const std::map<std::string, ChatGroup>& Groups() const { return _groups; }
  void PutGroup(const ChatGroup& group);

  // These give the message's id. The second throws for an unknown group.
  std::int64_t Send(UserId sender, UserId recipient, const std::string& content, int type);
  std::int64_t SendToGroup(UserId sender, const std::string& groupId, const std::string& content, int type);
  void Wake(UserId user);

  // Progress never goes back.
  void MarkRead(UserId user, const std::string& conversationId, std::int64_t messageId);
  std::int64_t ReadProgress(UserId user, const std::string& conversationId);

  // The reply to a pull.
  json::Value Page(UserId user, std::int64_t cursor, bool withProgress);

  // The profiles, relations, groups and inboxes, which `Restore` puts in place of those that the book has, announcing
  // nothing.
  json::Value Snapshot() const;
  void Restore(const json::Value& snapshot);

  std::size_t PageSize = 200;
  json::Object Texts;
  json::Array Avatars;
  std::vector<net::MqttMessage> Outbox;

 private:
  using Inbox = ChatInbox;

  std::int64_t Deliver(json::Object message, const std::vector<UserId>& readers);
  void Notify(UserId user, int type, const json::Value& content);
  void Post(std::string topic, std::string text);

  std::map<UserId, ChatProfile> _profiles;
  std::map<UserId, std::map<UserId, ChatRelation>> _relations;
  std::map<std::string, ChatGroup> _groups;
  std::map<UserId, Inbox> _inboxes;
  std::int64_t _lastMessageId = 0;
};

}  // namespace quillmoor::host
