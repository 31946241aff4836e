#include "host/studio/chat_book.h"

#include <algorithm>
#include <set>

#include <fmt/core.h>

#include "quillmoor/platform/json/json.h"

namespace quillmoor::host {
namespace {

constexpr int kRelationChanged = 1;
constexpr int kStatusChanged = 1001;
constexpr int kReadProgressChanged = 1002;
constexpr int kGroupChanged = 2001;

ChatRelation OtherSideOf(ChatRelation relation) {
  using enum ChatRelation;
  // A follow goes one way.
  if (relation == Following) return None;
  for (const auto& [one, other] : {std::pair{Asked, AskedByPeer},
                                   {Declined, DeclinedByPeer},
                                   {RequestsBlocked, RequestsBlockedByPeer},
                                   {Blocked, BlockedByPeer}}) {
    if (relation == one) return other;
    if (relation == other) return one;
  }
  return relation;
}

struct KeptChat {
  std::map<std::int64_t, ChatProfile> Profiles;
  std::map<std::int64_t, std::map<std::int64_t, ChatRelation>> Relations;
  std::map<std::string, ChatGroup> Groups;
  std::map<std::int64_t, ChatInbox> Inboxes;
  std::int64_t LastMessageId = 0;
};
constexpr auto JsonFields(Tag<KeptChat>) {
  return Fields(Field("profiles", &KeptChat::Profiles), Field("relations", &KeptChat::Relations),
                Field("groups", &KeptChat::Groups), Field("inboxes", &KeptChat::Inboxes),
                Field("lastMessageId", &KeptChat::LastMessageId));
}

}  // namespace

json::Value ChatBook::Snapshot() const {
  return json::ToValue(KeptChat{_profiles, _relations, _groups, _inboxes, _lastMessageId});
}

void ChatBook::Restore(const json::Value& snapshot) {
  auto kept = json::FromValue<KeptChat>(snapshot);
  _profiles = std::move(kept.Profiles);
  _relations = std::move(kept.Relations);
  _groups = std::move(kept.Groups);
  _inboxes = std::move(kept.Inboxes);
  _lastMessageId = kept.LastMessageId;
}

const ChatProfile* ChatBook::FindProfile(UserId user) const {
  const auto entry = _profiles.find(user);
  return entry == _profiles.end() ? nullptr : &entry->second;
}

void ChatBook::PutProfile(UserId user, ChatProfile profile) {
  for (const auto peer : PeersOf(user)) {
    Notify(peer, kStatusChanged, json::Object{{"userId", user}, {"masterStatus", profile.MasterStatus}});
  }
  _profiles[user] = std::move(profile);
}

ChatRelation ChatBook::RelationOf(UserId user, UserId peer) const {
  if (user == peer) return ChatRelation::Self;
  const auto known = _relations.find(user);
  return known != _relations.end() && known->second.contains(peer) ? known->second.at(peer) : ChatRelation::None;
}

void ChatBook::SetRelation(UserId user, UserId peer, ChatRelation relation) {
  const auto set = [this](UserId of, UserId toward, ChatRelation side) {
    _relations[of][toward] = side;
    Notify(of, kRelationChanged, json::Object{{"userId", toward}, {"currentRelationship", static_cast<int>(side)}});
  };
  set(user, peer, relation);
  set(peer, user, OtherSideOf(relation));
}

// Ended relations are listed too: that is how a client that was offline learns of them.
std::vector<ChatBook::UserId> ChatBook::PeersOf(UserId user) const {
  std::vector<UserId> peers;
  if (!_relations.contains(user)) return peers;
  for (const auto& [peer, relation] : _relations.at(user)) peers.push_back(peer);
  return peers;
}

void ChatBook::PutGroup(const ChatGroup& group) {
  const auto earlier = std::exchange(_groups[group.Id], group);
  std::set<UserId> concerned(earlier.Members.begin(), earlier.Members.end());
  concerned.insert(group.Members.begin(), group.Members.end());
  for (const auto user : concerned) Notify(user, kGroupChanged, json::Object{{"groupId", group.Id}});
}

std::int64_t ChatBook::Send(UserId sender, UserId recipient, const std::string& content, int type) {
  return Deliver({{"conversationId", fmt::format("{}-{}", std::min(sender, recipient), std::max(sender, recipient))},
                  {"sender", sender},
                  {"recipient", recipient},
                  {"type", type},
                  {"content", content}},
                 {sender, recipient});
}

std::int64_t ChatBook::SendToGroup(UserId sender, const std::string& groupId, const std::string& content, int type) {
  return Deliver({{"conversationId", "g:" + groupId}, {"sender", sender}, {"type", type}, {"content", content}},
                 _groups.at(groupId).Members);
}

std::int64_t ChatBook::Deliver(json::Object message, const std::vector<UserId>& readers) {
  const auto id = ++_lastMessageId;
  message.Set("id", id);
  message.Set("timestamp", Instant::UtcNow().ToIso8601());
  for (const auto reader : readers) {
    _inboxes[reader].Messages.emplace(id, message);
    Wake(reader);
  }
  return id;
}

void ChatBook::Wake(UserId user) {
  Post(fmt::format("c/im/message/{}", user), std::to_string(_lastMessageId));
}

void ChatBook::MarkRead(UserId user, const std::string& conversationId, std::int64_t messageId) {
  if (messageId <= ReadProgress(user, conversationId)) return;
  _inboxes[user].ReadProgress[conversationId] = messageId;
  Notify(user, kReadProgressChanged, json::Object{{"conversationId", conversationId}, {"readMessageId", messageId}});
}

std::int64_t ChatBook::ReadProgress(UserId user, const std::string& conversationId) {
  const auto& progress = _inboxes[user].ReadProgress;
  return progress.contains(conversationId) ? progress.at(conversationId) : 0;
}

json::Value ChatBook::Page(UserId user, std::int64_t cursor, bool withProgress) {
  const auto& inbox = _inboxes[user];
  json::Array messages;
  auto next = inbox.Messages.upper_bound(cursor);
  for (; next != inbox.Messages.end() && messages.size() < PageSize; ++next) messages.push_back(next->second);

  json::Object page{{"notifications", json::Array{}}, {"eos", next == inbox.Messages.end()}};
  page.Set("messages", std::move(messages));
  if (withProgress) {
    auto& progress = page.Set("conversationReadProgress", json::Object{});
    for (const auto& [conversationId, id] : inbox.ReadProgress) progress.Set(conversationId, std::to_string(id));
  }
  return page;
}

// Notifications are not kept, so they take no id.
void ChatBook::Notify(UserId user, int type, const json::Value& content) {
  const json::Value notification = json::Object{{"type", type}, {"content", content.ToString()}};
  Post(fmt::format("c/im/system/{}", user), notification.ToString());
}

void ChatBook::Post(std::string topic, std::string text) {
  Outbox.push_back({.Topic = std::move(topic), .Payload = std::move(text), .Format = net::MqttPayloadFormat::Text});
}

}  // namespace quillmoor::host
